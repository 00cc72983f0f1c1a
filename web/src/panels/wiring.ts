// The device panel's wiring, as the window's device panel allows it: a device added to a
// port, wired to another port, given another option (buttons, digits, base), taken off,
// or the default wiring again. The wiring is the core's (the device board), kept in the
// browser's storage as its wiring text.
import { tr } from "../i18n";
import type { DeviceView, Reply } from "../protocol";
import { el, hex, type Page, type Panel } from "./page";

const kKinds = ["LEDs", "Switches", "Push buttons", "Seven-segment display", "Number display", "Keypad"];
const kKey = "brimsel.devices.wiring";

// The choices of a kind's option: the text shown and its value.
function optionChoices(kind: number): [string, number][] {
  if (kind === 2) return Array.from({ length: 16 }, (_, i) => [i === 0 ? tr("1 button") : tr("%1 buttons", i + 1), i + 1]);
  if (kind === 3) return Array.from({ length: 4 }, (_, i) => [i === 0 ? tr("1 digit") : tr("%1 digits", i + 1), i + 1]);
  if (kind === 4) return [[tr("hexadecimal"), 16], [tr("decimal"), 10]];
  return [];
}
const defaultOption = (kind: number) => (kind === 2 ? 4 : kind === 3 ? 2 : kind === 4 ? 16 : 0);

export function wiringPanel(page: Page): Panel & { decorate(card: HTMLElement, d: DeviceView, index: number): void } {
  const add = el("select", { "aria-label": "Add device", "data-tr-label": "Add device" });
  const fillAdd = () =>
    add.replaceChildren(el("option", { value: "", text: tr("Add device") }),
      ...kKinds.map((k, i) => el("option", { value: String(i), text: tr(k) })),
      el("option", { value: "default", text: tr("Default wiring") }));
  fillAdd();
  add.addEventListener("change", () => {
    if (add.value === "default") page.send({ kind: "wiring", change: "default" });
    else if (add.value !== "") {
      const kind = Number(add.value);
      // A new device goes on the first port that no device uses yet.
      const used = new Set((page.machine()?.devices ?? []).map((d) => d.port));
      let port = 0;
      while (port < 15 && used.has(port)) ++port;
      page.send({ kind: "wiring", change: "add", deviceKind: kind, port, option: defaultOption(kind) });
    }
    add.value = "";
  });
  document.getElementById("devicesLabel")?.after(el("div", { class: "buttons" }, add));
  try {
    const kept = localStorage.getItem(kKey);
    if (kept !== null) page.send({ kind: "wiring", change: "set", text: kept });
  } catch {
    // no storage: the default wiring
  }

  return {
    decorate(card: HTMLElement, d: DeviceView, index: number) {
      const name = tr(kKinds[d.kind] ?? "");
      const port = el("select", { "aria-label": tr("Port of the %1", name), title: tr("The port the device is wired to") });
      for (let p = 0; p < 16; ++p) port.append(el("option", { value: String(p), text: "P" + hex(p, 1) }));
      port.value = String(d.port);
      port.addEventListener("change", () => page.send({ kind: "wiring", change: "port", device: index, port: Number(port.value) }));
      const row = el("div", { class: "wiring" }, port);
      const choices = optionChoices(d.kind);
      if (choices.length) {
        const option = el("select", { "aria-label": tr("Option of the %1", name) });
        for (const [text, value] of choices) option.append(el("option", { value: String(value), text }));
        option.value = String(d.option);
        option.addEventListener("change", () => page.send({ kind: "wiring", change: "option", device: index, option: Number(option.value) }));
        row.append(option);
      }
      const remove = el("button", { type: "button", "aria-label": tr("Remove the %1", name), title: tr("Take the device off the board"), text: tr("Remove") });
      remove.addEventListener("click", () => page.send({ kind: "wiring", change: "remove", device: index }));
      row.append(remove);
      card.querySelector(".title")?.after(row);
    },
    onReply(m: Reply) {
      if (m.kind !== "wiring") return;
      try {
        localStorage.setItem(kKey, m.text);
      } catch {
        // storage refused
      }
    },
    translate: fillAdd,
  };
}
