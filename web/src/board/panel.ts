// The Connection panel: the window's "Connection" in the page. A port is opened (a Web
// Serial port the browser lets the student choose, or the emulated board), the board
// is driven by hand (its ports, register A, the program counter, the CPU, single flash
// bytes, Enable Write, Erase Flash) and a program is uploaded, with verify, progress
// and Cancel, by the workbench's own link and upload in the board module.
import { tr } from "../i18n";
import { fileNamePart, withExtension } from "../text";
import { BoardLink, Action, Command } from "./link";
import { WebSerialLines, webSerial, pause } from "./lines";

export interface ProgramSource {
  // The name the last Compile used for the source ("count.s").
  sourceName(): string;
  // The HEX file of the last good Compile; empty when there is none.
  hex(): string;
}

const el = <K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> & Record<string, unknown> = {}, ...children: (Node | string)[]) => {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k.startsWith("aria-") || k === "role" || k === "for") e.setAttribute(k, String(v));
    else (e as any)[k] = v;
  }
  e.append(...children);
  return e;
};
const button = (caption: string, props: Record<string, unknown> = {}) => el("button", { type: "button", ...props }, caption);
const row = (...children: (Node | string)[]) => el("div", { className: "row" }, ...children);
const hexText = (v: number, digits: number) => (v >>> 0).toString(16).toUpperCase().padStart(digits, "0");

export function mountBoard(program: ProgramSource, connect: HTMLButtonElement) {
  let panel: Panel | null = null;
  connect.addEventListener("click", async () => {
    panel ??= new Panel(program, connect);
    await panel.show();
  });
}

class Panel {
  private link: Promise<BoardLink>;
  private readonly root: HTMLElement;
  private lastComIndex = 0;
  private lastPortIndex = 0;
  private timerTag = 0;
  private uploading = false;
  private progressTimer: ReturnType<typeof setInterval> | null = null;
  private readonly german = document.documentElement.lang === "de";
  private readonly serial = webSerial();

  private readonly comList = el("select", { id: "comList", "aria-label": tr("Serial port") });
  private readonly openButton = button(tr("Open"), { id: "portOpen", "aria-label": tr("Open") });
  private readonly closeButton = button(tr("Close"), { id: "connectionClose" });
  private readonly uploadGroup = el("fieldset", { id: "uploadGroup", disabled: true });
  private readonly progName = el("input", { id: "progName", value: "hexname", "aria-label": tr("HEX file"), spellcheck: false });
  private readonly progOpen = button("…", { id: "progOpen", "aria-label": tr("Choose the HEX file"), title: tr("Choose the HEX file") });
  private readonly progInput = el("input", { type: "file", accept: ".hex", hidden: true });
  private readonly startButton = button(tr("Start"), { id: "uploadStart" });
  private readonly cancelButton = button(tr("Cancel"), { id: "uploadCancel" });
  private readonly verify = el("input", { type: "checkbox", id: "uploadVerify", checked: true, title: tr("Read every written byte back and compare") });
  private readonly bar = el("progress", { id: "uploadBar", max: 100, value: 0, "aria-label": tr("Upload progress") });
  private readonly meter = el("span", { className: "meter", "aria-hidden": "true" });
  private readonly uploadStatus = el("div", { id: "uploadStatus", role: "status" });
  private readonly actionsButton = button(tr("Actions"), { id: "actionsToggle", hidden: true, "aria-expanded": "false", "aria-controls": "boardActions" });
  private readonly actions = el("fieldset", { id: "boardActions", hidden: true });
  private readonly portList = el("select", { id: "boardPort", "aria-label": tr("Board port") });
  private readonly portEdit = el("input", { id: "portValue", value: "0", maxLength: 6, size: 7, "aria-label": tr("Port value") });
  private readonly signed = el("input", { type: "checkbox", id: "portSigned" });
  private readonly accuEdit = el("input", { id: "accuValue", value: "0", readOnly: true, size: 6, "aria-label": tr("Accumulator A") });
  private readonly pcEdit = el("input", { id: "pcValue", value: "0", readOnly: true, size: 5, "aria-label": tr("Program counter, hexadecimal") });
  private readonly flashAdr = el("input", { id: "flashAddress", value: "0", maxLength: 3, size: 4, "aria-label": tr("Flash address, hexadecimal") });
  private readonly flashData = el("input", { id: "flashData", value: "", maxLength: 2, size: 3, "aria-label": tr("Flash data, hexadecimal") });
  private upDown = 0; // the arrows' position, 0 to 4095, not tied to the address box
  private readonly noSerial = el("div", { id: "noSerial", hidden: true });
  private readonly box = el("dialog", { id: "connectionError", role: "alertdialog", "aria-labelledby": "connectionErrorTitle", "aria-describedby": "connectionErrorText" });
  private readonly boxText = el("p", { id: "connectionErrorText" });

  constructor(private readonly program: ProgramSource, private readonly connect: HTMLButtonElement) {
    this.link = BoardLink.load(this.german);
    if (this.serial) this.comList.append(el("option", { value: "serial" }, "Web Serial"));
    this.comList.append(el("option", { value: "board" }, tr("Board simulator")));
    for (let i = 0; i < 16; ++i) this.portList.append(el("option", { value: String(i) }, "P" + hexText(i, 1)));
    this.root = this.build();
    document.querySelector("main")!.append(this.root);
    this.connect.setAttribute("aria-controls", "connection");
    document.body.append(this.box, this.progInput);
    this.bind();
    this.formCreate();
    setInterval(() => void this.timer1Timer(), 1000);
  }

  private build(): HTMLElement {
    const t = tr;
    const helpPage = this.german ? "help/de/board.html" : "help/board.html";
    const label = (text: string, control: HTMLElement) => el("label", {}, text, " ", control);
    const described = (caption: string, description: string, id: string) => button(caption, { id, title: description });
    this.uploadGroup.append(
      el("legend", {}, t("Upload Program")),
      row(this.progName, this.progOpen, this.startButton, this.cancelButton, label(t("Verify"), this.verify)),
      row(this.bar, this.meter),
      this.uploadStatus,
    );
    this.actions.append(
      el("legend", {}, t("Actions")),
      row(this.portList, described(t("Write"), t("Writes the value to the board's port"), "writePort"),
        described(t("Read"), t("Reads the board's port"), "readPort"), this.portEdit, label(t("Signed"), this.signed)),
      row(el("span", { className: "name", "aria-hidden": "true" }, "A"), described(t("Read"), t("Reads the board's accumulator A"), "readA"), this.accuEdit),
      row(el("span", { className: "name", "aria-hidden": "true" }, "PC"), described(t("Read"), t("Reads the board's program counter"), "readPC"), this.pcEdit,
        el("span", {}, t("(hex)")), button(t("Reset PC"), { id: "resetPC" })),
      row(button(t("Stop CPU"), { id: "stopCPU" }), button(t("Start CPU"), { id: "startCPU" }), button(t("Step CPU"), { id: "stepCPU" })),
      row(button(t("Reset modules, RD, RE, RF"), { id: "resetAll" })),
      row(label(t("Flash Addr (hex)"), this.flashAdr),
        button("▼", { id: "flashDown", "aria-label": t("Previous flash address") }),
        button("▲", { id: "flashUp", "aria-label": t("Next flash address") }),
        label(t("Flash Data (hex)"), this.flashData)),
      row(described(t("Write"), t("Writes the byte at the flash address"), "writeFlash"),
        described(t("WrNext"), t("Moves to the next flash address and writes the byte there"), "writeFlashNext"),
        described(t("Read"), t("Reads the byte at the flash address"), "readFlash"),
        described(t("RdNext"), t("Moves to the next flash address and reads the byte there"), "readFlashNext")),
      row(button(t("Enable Write"), { id: "enableWrite" }), button(t("Erase Flash"), { id: "eraseFlash" })),
    );
    this.noSerial.append(
      el("p", {}, t("This browser has no Web Serial (Chromium and Edge have it), so the page cannot reach a board. Download the program's HEX file and upload it with the workbench or with brimsel-cli upload; the board simulator works here as well.")),
      button(t("Download HEX file"), { id: "downloadHex" }),
    );
    this.box.append(
      el("form", { method: "dialog" }, el("h2", { id: "connectionErrorTitle" }, t("Error")), this.boxText, el("button", { value: "ok" }, "OK")),
    );
    return el("section", { id: "connection", hidden: true, "aria-labelledby": "connectionTitle" },
      el("h2", { id: "connectionTitle" }, t("Connection")),
      row(this.comList, this.openButton, this.closeButton, el("a", { href: helpPage, target: "_blank", rel: "noopener" }, t("Connection help"))),
      this.noSerial,
      this.uploadGroup,
      row(this.actionsButton),
      this.actions,
    );
  }

  private bind() {
    const on = (id: string, f: () => unknown) => this.root.querySelector<HTMLElement>("#" + id)!.addEventListener("click", () => void f());
    this.openButton.addEventListener("click", () => void this.button1Click());
    this.closeButton.addEventListener("click", () => void this.hide());
    this.comList.addEventListener("change", () => void this.comListChange());
    this.portList.addEventListener("change", () => {
      if (this.portList.selectedIndex === this.lastPortIndex) return;
      this.portEdit.value = "";
      this.lastPortIndex = this.portList.selectedIndex;
    });
    this.actionsButton.addEventListener("click", () => this.actionsToggle());
    on("writePort", async () => this.boardAction(Action.WritePort, this.portList.selectedIndex & 0xf, await this.numberNow(this.portEdit.value)));
    on("readPort", async () => {
      const v = await this.boardAction(Action.ReadPort, this.portList.selectedIndex & 0xf);
      if (v !== null) this.portEdit.value = this.portText(v);
    });
    this.signed.addEventListener("click", async () => {
      this.portEdit.value = this.portText((await this.numberNow(this.portEdit.value)) & 0xffff);
    });
    on("readA", async () => {
      const v = await this.boardAction(Action.ReadA);
      if (v !== null) this.accuEdit.value = String(v);
    });
    on("readPC", async () => {
      const v = await this.boardAction(Action.ReadPC);
      if (v !== null) this.pcEdit.value = hexText(v, 1);
    });
    on("resetPC", () => this.boardAction(Action.Send, Command.ResetPC));
    on("stopCPU", () => this.boardAction(Action.Send, Command.StopCPU));
    on("startCPU", () => this.boardAction(Action.Send, Command.StartCPU));
    on("stepCPU", () => this.boardAction(Action.Send, Command.StepCPU));
    on("resetAll", () => this.boardAction(Action.Send, Command.ResetAll));
    on("enableWrite", () => this.boardAction(Action.EnableWrite));
    on("eraseFlash", async () => {
      if ((await this.boardAction(Action.Send, Command.EraseFlash)) !== null) await pause(10);
    });
    this.flashAdr.addEventListener("input", () => void this.flashAdrChange());
    on("flashUp", () => this.upDownClick(1));
    on("flashDown", () => this.upDownClick(-1));
    on("writeFlash", () => this.writeFlash(false));
    on("writeFlashNext", () => this.writeFlash(true));
    on("readFlash", () => this.readFlash(false));
    on("readFlashNext", () => this.readFlash(true));
    // Typed text becomes lower case, as in the window.
    this.progName.addEventListener("input", () => {
      const { selectionStart: s, selectionEnd: e } = this.progName;
      this.progName.value = this.progName.value.toLowerCase();
      this.progName.setSelectionRange(s, e);
    });
    this.progOpen.addEventListener("click", () => this.progInput.click());
    this.progInput.addEventListener("change", async () => {
      const file = this.progInput.files?.[0];
      this.progInput.value = "";
      if (!file) return;
      (await this.link).putFile(file.name, new Uint8Array(await file.arrayBuffer()));
      this.progName.value = file.name;
      this.progName.setSelectionRange(file.name.length, file.name.length);
    });
    this.startButton.addEventListener("click", () => void this.startUpload());
    this.cancelButton.addEventListener("click", async () => (await this.link).cancel());
    this.root.querySelector("#downloadHex")!.addEventListener("click", () => this.downloadHex());
  }

  // ---- the window's life ----
  private formCreate() {
    this.comList.selectedIndex = 0;
    this.lastComIndex = 0;
    this.portList.selectedIndex = 0;
    this.lastPortIndex = 0;
    this.collapse();
  }

  async show() {
    const first = this.root.hidden;
    this.root.hidden = false;
    this.connect.setAttribute("aria-expanded", "true");
    this.noSerial.hidden = this.serial !== null;
    if (first) {
      // The HEX file named after the source, as the window proposes it.
      this.progName.value = withExtension(fileNamePart(this.program.sourceName()), ".hex");
      this.progName.setSelectionRange(this.progName.value.length, this.progName.value.length);
    }
    this.root.scrollIntoView({ block: "nearest" });
    this.comList.focus();
    await this.link;
    this.root.dataset.board = "ready";
  }

  private async hide() {
    await this.closePortAndCollapse();
    this.root.hidden = true;
    this.connect.setAttribute("aria-expanded", "false");
    this.connect.focus();
  }

  private collapse() {
    this.actionsButton.hidden = true;
    this.actions.hidden = true;
    this.actionsButton.setAttribute("aria-expanded", "false");
    this.uploadGroup.disabled = true;
  }

  private async closePortAndCollapse() {
    this.collapse();
    await (await this.link).close();
  }

  private async comListChange() {
    if (this.comList.selectedIndex === this.lastComIndex) return;
    this.lastComIndex = this.comList.selectedIndex;
    await this.closePortAndCollapse();
  }

  private async button1Click() {
    const link = await this.link;
    if (link.open) return;
    const entry = this.comList.value;
    const name = this.comList.selectedOptions[0]?.textContent ?? "";
    let opened = false;
    if (entry === "board") {
      opened = await link.openOn(link.board);
    } else if (this.serial) {
      try {
        const port = await this.serial.requestPort();
        await port.open({ baudRate: 9600 });
        opened = await link.openOn(new WebSerialLines(port));
      } catch {
        opened = false;
      }
    }
    if (!opened) {
      await this.errorBox(tr("%1-portti ei toimi", name));
      return;
    }
    this.actionsButton.textContent = tr("Actions");
    this.actionsButton.hidden = false;
    this.uploadGroup.disabled = false;
  }

  private actionsToggle() {
    const showing = !this.actions.hidden;
    this.actions.hidden = showing;
    this.actionsButton.textContent = showing ? tr("Actions") : tr("Hide");
    this.actionsButton.setAttribute("aria-expanded", String(!showing));
  }

  private async timer1Timer() {
    const link = await this.link;
    if (!link.open) {
      // Only what the button shows: its name stays "Open". Without motion where the
      // student asked for less.
      if (!matchMedia("(prefers-reduced-motion: reduce)").matches)
        this.openButton.textContent = this.timerTag === 0 ? tr("Port") : tr("Open");
      this.timerTag ^= 1;
    }
    const shown = link.tick();
    if (shown !== null) this.bar.value = shown;
  }

  private errorBox(text: string): Promise<void> {
    this.boxText.textContent = text;
    this.box.showModal();
    return new Promise((resolve) => this.box.addEventListener("close", () => resolve(), { once: true }));
  }

  // ---- the board by hand ----
  private async numberNow(text: string): Promise<number> {
    return (await this.link).readNumber(text);
  }
  private hexBox(input: HTMLInputElement): Promise<number> {
    return this.numberNow("$" + input.value);
  }
  private portText(v: number): string {
    return String(this.signed.checked ? (v << 16) >> 16 : v & 0xffff);
  }

  // One board action on the port open now. When a line call of it failed, a box says
  // why and the result is null: what it read came from no board.
  private async boardAction(action: Action, a = 0, b = 0): Promise<number | null> {
    const r = await (await this.link).action(action, a, b);
    if (r.fault) {
      await this.errorBox(r.fault);
      return null;
    }
    return r.value;
  }

  private async flashAdrChange() {
    this.flashData.value = "";
    this.upDown = Math.min(4095, Math.max(0, await this.hexBox(this.flashAdr)));
  }
  private async upDownClick(delta: number) {
    this.upDown = Math.min(4095, Math.max(0, this.upDown + delta));
    this.flashAdr.value = hexText(this.upDown, 1);
    await this.flashAdrChange();
  }
  private async advanceFlashAddress() {
    this.flashAdr.value = hexText(((await this.hexBox(this.flashAdr)) + 1) & 0xfff, 1);
    await this.flashAdrChange();
  }
  private async writeFlash(next: boolean) {
    const d = await this.hexBox(this.flashData); // before WrNext empties the box
    if (next) await this.advanceFlashAddress();
    const a = (await this.hexBox(this.flashAdr)) & 0xfff;
    await this.boardAction(Action.WriteFlash, a, d);
  }
  private async readFlash(next: boolean) {
    if (next) await this.advanceFlashAddress();
    const a = (await this.hexBox(this.flashAdr)) & 0xfff;
    const d = await this.boardAction(Action.ReadFlash, a);
    if (d !== null) this.flashData.value = hexText(d, 2);
  }

  // ---- the upload ----
  private putCompiledHex(link: BoardLink) {
    const hex = this.program.hex();
    if (!hex) return;
    const bytes = new Uint8Array(hex.length);
    for (let i = 0; i < hex.length; ++i) bytes[i] = hex.charCodeAt(i) & 0xff;
    // Where the Compile writes it, beside the source: the upload finds it whatever the
    // letter case of the name asked for.
    link.putFile(withExtension(fileNamePart(this.program.sourceName()), ".HEX"), bytes);
  }

  private async startUpload() {
    // One upload at a time.
    if (this.uploading) return;
    const link = await this.link;
    this.uploading = true;
    this.putCompiledHex(link);
    // The board actions wait for the upload's end: the link runs one operation at a time.
    this.actions.disabled = true;
    this.uploadStatus.textContent = tr("Uploading %1", this.progName.value);
    this.progressTimer = setInterval(() => {
      if (!link.uploadActive) return;
      this.bar.value = link.uploadProgress;
      const text = link.progressText();
      this.meter.textContent = text;
      if (text) this.bar.setAttribute("aria-valuetext", text);
    }, 50);
    try {
      const { message } = await link.upload(this.progName.value, this.verify.checked);
      this.uploadStatus.textContent = message;
    } finally {
      // The completion: the bar back at 0, with no figure beside it.
      clearInterval(this.progressTimer!);
      this.bar.value = 0;
      this.bar.removeAttribute("aria-valuetext");
      this.meter.textContent = "";
      this.actions.disabled = false;
      this.uploading = false;
    }
  }

  private downloadHex() {
    const hex = this.program.hex();
    if (!hex) {
      this.uploadStatus.textContent = tr("No program has been compiled yet: Compile first.");
      void this.errorBox(tr("No program has been compiled yet: Compile first."));
      return;
    }
    const bytes = new Uint8Array(hex.length);
    for (let i = 0; i < hex.length; ++i) bytes[i] = hex.charCodeAt(i) & 0xff;
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const a = el("a", { href: url, download: withExtension(fileNamePart(this.program.sourceName()), ".HEX") });
    a.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
}
