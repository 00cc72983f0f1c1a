// The Breakpoints panel, as the window's Breakpoints dock: every line breakpoint and
// watchpoint with its enabled flag, condition, hit count and passes, and the commands
// that add a watchpoint, change the condition and hit count of a breakpoint or a
// watchpoint, and remove one. The dialogs check what is typed as it is typed: OK stays
// disabled, and the reason shows, while a condition or a value does not read.
import { tr } from "../i18n";
import type { LineBreakpoint, MachineView, Reply, WatchPoint } from "../protocol";
import { el, panelBox, table, type Page, type Panel } from "./page";

const kKinds = ["is written", "changes", "becomes", "holds"];
// A watch as the core reads its text.
const kKindWords = ["written", "changes", "becomes", "holds"];

export function breakpointsPanel(page: Page): Panel & { editLine(line: number): void } {
  const { body } = panelBox("breakpointsPanel", "Breakpoints");
  const list = table("Breakpoints and watchpoints", ["On", "Where", "Condition", "Hit count", "Passes"]);
  const add = el("button", { type: "button", "data-tr": "Add Watch...", text: "Add Watch..." });
  const edit = el("button", { type: "button", "data-tr": "Edit...", text: "Edit..." });
  const remove = el("button", { type: "button", "data-tr": "Remove", text: "Remove" });
  const condition = el("button", { type: "button", "data-tr": "Breakpoint Condition...", text: "Breakpoint Condition..." });
  const error = el("p", { class: "error", role: "alert" });
  body.append(el("div", { class: "buttons" }, condition, add, edit, remove), list.table, error);

  let breakpoints: LineBreakpoint[] = [];
  let watches: WatchPoint[] = [];
  let lineNames: string[] = [];
  let selected = -1; // row: breakpoints first, then watchpoints
  let editable = false;

  function render() {
    const rows: HTMLTableRowElement[] = [];
    const row = (i: number, on: boolean, onName: string, cells: string[], toggle: (on: boolean) => void) => {
      const box = el("input", { type: "checkbox", "aria-label": onName });
      box.checked = on;
      box.disabled = !editable;
      box.addEventListener("change", () => toggle(box.checked));
      const tr_ = el("tr", { "aria-selected": String(i === selected), tabindex: i === selected || (selected < 0 && i === 0) ? "0" : "-1" },
        el("td", {}, box), ...cells.map((c) => el("td", { text: c })));
      tr_.addEventListener("click", () => select(i));
      tr_.addEventListener("dblclick", () => editRow(i));
      tr_.addEventListener("keydown", (e) => {
        if (e.key === "ArrowDown") select(Math.min(i + 1, breakpoints.length + watches.length - 1), true);
        else if (e.key === "ArrowUp") select(Math.max(i - 1, 0), true);
        else if (e.key === "Enter") editRow(i);
        else if (e.key === "Delete") removeRow(i);
        else return;
        e.preventDefault();
      });
      rows.push(tr_);
    };
    breakpoints.forEach((b, i) => {
      const where = tr("%1 (listing line %2)", b.where, b.line + 1);
      row(i, b.enabled, tr(b.enabled ? "breakpoint %1 on" : "breakpoint %1 off", where),
        [where, b.condition, b.hitCount > 1 ? tr("stop on pass %1", b.hitCount) : tr("every pass"), String(b.passes)],
        (on) => page.send({ kind: "breakpointEnabled", line: b.line, enabled: on }));
    });
    watches.forEach((w, k) => {
      const kind = w.kind === 0 ? tr("written") : w.kind === 1 ? tr("changes")
        : w.kind === 2 ? tr("= %1", w.value) : tr("holds %1", w.value);
      row(breakpoints.length + k, w.enabled, tr(w.enabled ? "watchpoint %1 on" : "watchpoint %1 off", w.place),
        [w.place, kind, "", String(w.hits)], (on) => page.send({ kind: "watchEnabled", index: k, enabled: on }));
    });
    list.body.replaceChildren(...rows);
    commands();
  }
  // The selection moves without making the rows anew (a click on a row's checkbox
  // goes on to its change).
  function select(i: number, focus = false) {
    selected = i;
    Array.from(list.body.children).forEach((row, k) => {
      row.setAttribute("aria-selected", String(k === i));
      row.setAttribute("tabindex", k === i ? "0" : "-1");
    });
    commands();
    if (focus) (list.body.children[i] as HTMLElement | undefined)?.focus();
  }
  function commands() {
    const any = selected >= 0 && selected < breakpoints.length + watches.length;
    add.disabled = !editable;
    edit.disabled = !editable || !any;
    remove.disabled = !editable || !any;
    // The listing's selected line, when the button is pressed.
    condition.disabled = !editable;
  }
  function removeRow(i: number) {
    if (!editable) return;
    if (i < breakpoints.length) page.send({ kind: "toggle", line: breakpoints[i].line });
    else if (i - breakpoints.length < watches.length) page.send({ kind: "removeWatch", index: i - breakpoints.length });
  }
  function editRow(i: number) {
    if (!editable) return;
    if (i < breakpoints.length) editLine(breakpoints[i].line);
    else if (i - breakpoints.length < watches.length) editWatch(i - breakpoints.length);
  }

  // ---- the condition and hit count of a line breakpoint ----
  function editLine(line: number) {
    if (!editable || line < 0) return;
    const b = breakpoints.find((x) => x.line === line);
    const text = page.listing()[line] ?? "";
    if (!b && !(text.length > 2 && text[1] !== " ")) {
      page.showMessage(tr("The selected line holds no instruction"));
      return;
    }
    const where = tr("%1 (listing line %2)", b ? b.where : lineNames[line] ?? "", line + 1);
    const input = el("input", { "aria-label": tr("Condition"), placeholder: tr("always, or e.g. R3 = 5 AND P1 <> 0"), size: "32" });
    input.value = b?.condition ?? "";
    const passes = el("input", { type: "number", min: "0", "aria-label": tr("Stop on pass"), "aria-describedby": "passHelp", size: "8" });
    passes.value = String(b?.hitCount ?? 0);
    const help = el("p", { id: "passHelp", class: "help", text: tr("A pass is a time the line runs while the condition holds. Compare R1-RF and P0-PF with =, <>, <, <=, >, >= against a number or another register; join with AND, OR.") + " " + tr("0: every pass") });
    dialog(tr("Breakpoint at %1", where), [
      el("label", {}, el("span", { text: tr("Condition") + ": " }), input),
      el("label", {}, el("span", { text: tr("Stop on pass") + ": " }), passes), help],
    () => {
      const why = page.conditionError(input.value);
      if (why) return why;
      if (!/^\d+$/.test(passes.value.trim())) return tr("The value is not a number (decimal, or $ and hex digits).");
      return "";
    },
    () => page.send({ kind: "setBreakpoint", line, condition: input.value, hitCount: Number(passes.value), enabled: b?.enabled ?? true }),
    [input, passes]);
  }

  // ---- a watchpoint ----
  function editWatch(index: number) {
    const shown = index >= 0 ? watches[index] : undefined;
    const place = el("select", { "aria-label": tr("Register or port") });
    for (let i = 1; i < 16; ++i) place.append(el("option", { text: "R" + i.toString(16).toUpperCase() }));
    for (let i = 0; i < 16; ++i) place.append(el("option", { text: "P" + i.toString(16).toUpperCase() }));
    place.value = shown?.place ?? "P2";
    const kind = el("select", { "aria-label": tr("Stop when") });
    kKinds.forEach((k, i) => kind.append(el("option", { value: String(i), text: tr(k) })));
    kind.value = String(shown?.kind ?? 1);
    const value = el("input", { "aria-label": tr("Value"), placeholder: tr("a number: 5, -1, $FF"), size: "10" });
    value.value = shown && shown.kind >= 2 ? String(shown.value) : "";
    const needsValue = () => Number(kind.value) >= 2;
    const sync = () => (value.disabled = !needsValue());
    kind.addEventListener("change", sync);
    sync();
    dialog(tr(shown ? "Edit Watchpoint" : "Add Watchpoint"), [
      el("label", {}, el("span", { text: tr("Register or port") + ": " }), place),
      el("label", {}, el("span", { text: tr("Stop when it:") + " " }), kind),
      el("label", {}, el("span", { text: tr("Value") + ": " }), value)],
    () => (needsValue() && page.readNumber(value.value) === null ? tr("The value is not a number (decimal, or $ and hex digits).") : ""),
    () => page.send({ kind: "watch", index, text: `${place.value} ${kKindWords[Number(kind.value)]}${needsValue() ? " " + value.value.trim() : ""}` }),
    [place, kind, value]);
  }

  // A modal dialog whose OK stays disabled while check gives a reason.
  function dialog(title: string, fields: HTMLElement[], check: () => string, ok: () => void, inputs: HTMLElement[]) {
    const heading = el("h2", { id: "stopPointDialogTitle", text: title });
    const why = el("p", { class: "error", "aria-live": "polite" });
    const okButton = el("button", { value: "ok", text: tr("OK") });
    const cancel = el("button", { value: "cancel", type: "button", text: tr("Cancel") });
    const form = el("form", { method: "dialog" }, heading, ...fields, why, el("div", { class: "buttons" }, okButton, cancel));
    const d = el("dialog", { "aria-labelledby": "stopPointDialogTitle", class: "stopPointDialog" }, form);
    const recheck = () => {
      why.textContent = check();
      okButton.disabled = why.textContent !== "";
    };
    for (const i of inputs) i.addEventListener("input", recheck);
    for (const i of inputs) i.addEventListener("change", recheck);
    recheck();
    cancel.addEventListener("click", () => d.close("cancel"));
    d.addEventListener("close", () => {
      if (d.returnValue === "ok") ok();
      d.remove();
    });
    document.body.append(d);
    d.showModal();
    (inputs[0] as HTMLInputElement).focus();
  }

  condition.addEventListener("click", () => {
    if (page.selectedLine() < 0) page.showMessage(tr("The selected line holds no instruction"));
    else editLine(page.selectedLine());
  });
  add.addEventListener("click", () => editable && editWatch(-1));
  edit.addEventListener("click", () => editRow(selected));
  remove.addEventListener("click", () => removeRow(selected));

  return {
    editLine,
    onReply(m: Reply) {
      if (m.kind === "compiled" && m.ok) lineNames = m.names;
      if (m.kind !== "stopPoints") return;
      breakpoints = m.breakpoints;
      watches = m.watches;
      if (selected >= breakpoints.length + watches.length) selected = breakpoints.length + watches.length - 1;
      error.textContent = m.error && m.error !== "-" ? m.error : "";
      render();
    },
    onState(s: MachineView) {
      const now = s.commands.editCondition;
      if (now !== editable) {
        editable = now;
        render();
      } else commands();
    },
  };
}
