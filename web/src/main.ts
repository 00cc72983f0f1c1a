// The page: the editor, the listing, the grids, the memory view and the device panel
// over the core in the worker. The page keeps only what it shows; the program, the
// breakpoints, the machine and its history live in the worker's core.
import { EditorState, StateEffect, StateField, Compartment } from "@codemirror/state";
import { EditorView, keymap, lineNumbers, drawSelection, highlightActiveLine } from "@codemirror/view";
import { defaultKeymap, deleteLine, history, historyKeymap, insertNewline, insertTab } from "@codemirror/commands";
import { StreamLanguage, syntaxHighlighting, HighlightStyle } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { search, searchKeymap, openSearchPanel } from "@codemirror/search";
import { linter, lintGutter, setDiagnostics, type Diagnostic as CmDiagnostic } from "@codemirror/lint";
import { bytesOfText, fileNamePart, listingBytes, textOfBytes, unstorable, withExtension } from "./text";
import { formatValue, readCell, useCore, type NumberFormat } from "./numbers";
import { loadLanguage, tr } from "./i18n";
import { installShare } from "./share";
import { startOffline } from "./offline";
import type { Diagnostic, KeptStopPoints, MachineView, MemoryRow, Reply, Request } from "./protocol";
import { makePanels } from "./panels/all";
import { mountBoard } from "./board/panel";

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
const send = (r: Request) => worker.postMessage(r);

// ---- what the page shows (its own state, thin) ----
const store = {
  get(key: string, fallback: string) {
    try {
      return localStorage.getItem("brimsel." + key) ?? fallback;
    } catch {
      return fallback;
    }
  },
  set(key: string, value: string) {
    try {
      localStorage.setItem("brimsel." + key, value);
    } catch {
      // storage full or refused: the page goes on without it
    }
  },
};
let fileName = store.get("fileName", "");
let fileHandle: FileSystemFileHandle | null = null;
let mode: "edit" | "simulation" = "edit";
let listing: string[] = [];
let breakpoints = new Set<number>();
let lineMarks = new Map<number, { conditional: boolean; off: boolean }>();
let heatLevels: number[] = [];
let machine: MachineView | null = null;
let running = false;
let registerFormat = store.get("registerFormat", "decimal") as NumberFormat;
let portFormat = store.get("portFormat", "decimal") as NumberFormat;
let perSecond = Number(store.get("speed", "0"));
let readNumber: (t: string) => number | null = () => null;
let memoryStart = 0;
// The values at the start of the last run: a cell whose value the run changed stands out.
let runStart: { registers: number[]; ports: number[] } | null = null;
let modified = store.get("modified", "0") === "1";

// ---- the editor ----
let mnemonics = new Set<string>();
const languageSlot = new Compartment();
const phrasesSlot = new Compartment();
const labelSlot = new Compartment();
function assemblerLanguage() {
  return StreamLanguage.define<{ start: boolean }>({
    startState: () => ({ start: true }),
    token(stream, state) {
      if (stream.sol()) state.start = true;
      if (stream.eatSpace()) {
        state.start = false;
        return null;
      }
      if (stream.peek() === ";") {
        stream.skipToEnd();
        return "comment";
      }
      if (stream.match(/^"[^"]*"?/)) return "string";
      if (stream.match(/^(\$[0-9a-fA-F]+|[0-9][0-9a-fA-F]*[hH]?|%[01]+)\b/)) return "number";
      const word = stream.match(/^[A-Za-z_.?@][\w.?@]*/) as RegExpMatchArray | null;
      if (word) {
        const w = word[0].toUpperCase();
        const atStart = state.start;
        state.start = false;
        if (stream.peek() === ":") return "labelName";
        if (mnemonics.has(w)) return "keyword";
        if (/^([RP][0-9A-F]|A|I|N|M)$/.test(w)) return "variableName.special";
        return atStart ? "labelName" : "variableName";
      }
      stream.next();
      state.start = false;
      return null;
    },
    tokenTable: { labelName: tags.labelName },
  });
}
const highlight = HighlightStyle.define([
  { tag: tags.keyword, class: "tok-mnemonic" },
  { tag: tags.comment, class: "tok-comment" },
  { tag: tags.number, class: "tok-number" },
  { tag: tags.string, class: "tok-string" },
  { tag: tags.labelName, class: "tok-label" },
  { tag: tags.special(tags.variableName), class: "tok-register" },
]);

let checkId = 0;
let pendingCheck: ((d: CmDiagnostic[]) => void) | null = null;
function toCm(state: EditorState, list: Diagnostic[]): CmDiagnostic[] {
  const doc = state.doc;
  return list
    .filter((d) => d.line >= 0)
    .map((d) => {
      const line = doc.line(Math.min(d.line + 1, doc.lines));
      return { from: line.from, to: line.to, severity: d.severity, message: d.message };
    });
}
// The real assembler's errors and warnings, half a second after the last key.
const diagnosticsFromCore = linter(
  (view) =>
    new Promise<CmDiagnostic[]>((resolve) => {
      pendingCheck?.([]);
      pendingCheck = (d) => resolve(d);
      send({ kind: "check", id: ++checkId, text: view.state.doc.toString(), name: fileName || "New.s" });
    }).then((d) => d),
  { delay: 500 },
);

const editor = new EditorView({
  parent: $("editor"),
  state: EditorState.create({
    doc: store.get("text", ""),
    extensions: [
      EditorView.cspNonce.of(document.querySelector<HTMLMetaElement>('meta[name="style-nonce"]')?.content ?? ""),
      lineNumbers(),
      history(),
      drawSelection(),
      highlightActiveLine(),
      languageSlot.of(assemblerLanguage()),
      syntaxHighlighting(highlight),
      search({ top: true }),
      phrasesSlot.of([]),
      lintGutter(),
      diagnosticsFromCore,
      EditorState.tabSize.of(8),
      labelSlot.of(EditorView.contentAttributes.of({ "aria-label": tr("Source editor"), "aria-describedby": "editorHint" })),
      // A character a source file cannot store is refused as it is typed or pasted.
      EditorState.transactionFilter.of((tr_) => {
        if (!tr_.docChanged) return tr_;
        let bad: string | null = null;
        tr_.changes.iterChanges((_a, _b, _c, _d, inserted) => {
          bad = bad ?? unstorable(inserted.toString());
        });
        if (bad !== null) {
          announce(
            bad === "\0"
              ? tr("A NUL character cannot be stored in a source file: the text after it would not be read back. The text was not inserted.")
              : tr("\"%1\" cannot be stored in a source file, which holds single-byte (Latin-1) characters only. The text was not inserted.", bad),
          );
          return [];
        }
        return tr_;
      }),
      EditorView.updateListener.of((u) => {
        if (u.docChanged) {
          modified = true;
          saveTextSoon();
        }
      }),
      // Enter starts a new line and Tab types a tab, as in the window's editor (no
      // indenting of its own).
      // Ctrl+Y deletes the line, as in the window (redo stays Ctrl+Shift+Z).
      keymap.of([{ key: "Enter", run: insertNewline }, { key: "Tab", run: insertTab }, { key: "Mod-y", run: deleteLine, preventDefault: true },
        ...defaultKeymap, ...historyKeymap, ...searchKeymap]),
    ],
  }),
});
let saveTimer: ReturnType<typeof setTimeout> | null = null;
function saveTextSoon() {
  if (saveTimer) clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    store.set("text", editor.state.doc.toString());
    store.set("modified", modified ? "1" : "0");
  }, 300);
}

// ---- messages from the worker ----
worker.onmessage = (e: MessageEvent<Reply>) => {
  const m = e.data;
  for (const p of panels) p.onReply?.(m);
  switch (m.kind) {
    case "ready":
      mnemonics = new Set(m.mnemonics);
      editor.dispatch({ effects: languageSlot.reconfigure(assemblerLanguage()) });
      document.body.dataset.core = "ready";
      break;
    case "checked":
      if (m.id === checkId && pendingCheck) {
        pendingCheck(toCm(editor.state, m.diagnostics));
        pendingCheck = null;
      }
      break;
    case "compiled":
      editor.dispatch(setDiagnostics(editor.state, toCm(editor.state, m.diagnostics)));
      if (m.ok) {
        runStart = null;
        listing = m.listing;
        lastHex = m.hex;
        setMode("simulation");
        announce(tr("Compiled: %1 listing lines", listing.length));
      } else if (m.outcome === 1) {
        showMessage(tr("The text places no bytes; no HEX file was written."));
      } else {
        setModeButtons("edit");
        const line = editor.state.doc.line(Math.min(Math.max(m.errorLine, 0) + 1, editor.state.doc.lines));
        editor.dispatch({ selection: { anchor: line.from, head: line.to }, scrollIntoView: true });
        showMessage(m.message);
        editor.focus();
      }
      break;
    case "state": {
      if (m.state.running && !running && m.state.work === 1) runStart = { registers: m.state.registers, ports: m.state.ports };
      machine = m.state;
      running = m.state.running;
      breakpoints = new Set(m.state.breakpoints);
      // The mode is the core's: a Compile in the worker (Run Tests) changes it too.
      const now = m.state.commands.editing ? "edit" : "simulation";
      if (now !== mode) setMode(now, false);
      renderMachine();
      for (const p of panels) p.onState?.(m.state);
      const end = m.ended;
      if (end !== undefined && end.work !== 3 && end.work !== 4) {
        const text = end.work === 1 ? end.text
          : end.cancelled ? tr("Run Back stopped; nothing undone")
          : end.undone === 1 ? tr(end.atStart ? "Back at the start of the history (1 instruction undone)" : "Back at the previous breakpoint stop (1 instruction undone)")
          : tr(end.atStart ? "Back at the start of the history (%1 instructions undone)" : "Back at the previous breakpoint stop (%1 instructions undone)", end.undone);
        showMessage(text);
        requestMemory();
      }
      if (m.said === "back") showMessage(tr("One instruction undone"));
      if (m.state.work === 2 && !end) $("status").textContent = tr("Running back...");
      break;
    }
    case "memory":
      renderMemory(m.rows);
      break;
    case "profile": {
      heatLevels = [];
      const rows = m.profile.ready ? m.profile.rows ?? [] : [];
      const most = Math.max(0, ...rows.map((r) => r.count));
      for (const r of rows)
        if (r.count > 0 && r.line >= 0) heatLevels[r.line] = Math.max(1, Math.round((5 * Math.log1p(r.count)) / Math.log1p(most)));
      if (mode === "simulation") renderListing();
      break;
    }
    case "stopPoints":
      lastKept = m.kept;
      saveKept();
      // The listing's marks: a diamond for a condition or a hit count, hollow when off.
      lineMarks = new Map(m.breakpoints.map((b) => [b.line, { conditional: b.condition !== "" || b.hitCount > 1, off: !b.enabled }]));
      if (mode === "simulation") renderListing();
      break;
  }
};
let lastHex = "";

// ---- messages to the student ----
function announce(text: string) {
  // The live region is emptied first, so that the same text twice is said twice.
  const live = $("live");
  live.textContent = "";
  setTimeout(() => (live.textContent = text), 20);
}
function showMessage(text: string) {
  $("status").textContent = text;
  announce(text);
}

// ---- modes ----
function setModeButtons(m: "edit" | "simulation") {
  $("compile").setAttribute("aria-pressed", String(m === "simulation"));
  $("editMode").setAttribute("aria-pressed", String(m === "edit"));
}
function setMode(m: "edit" | "simulation", tell = true) {
  if (tell && m !== mode) send({ kind: "mode", simulation: m === "simulation" });
  mode = m;
  setModeButtons(m);
  $("compile").textContent = m === "simulation" ? tr("Simulation") : tr("Compile");
  $("editor").hidden = m !== "edit";
  $("listing").hidden = m !== "simulation";
  document.body.dataset.mode = m;
  updateCommands();
  if (m === "simulation") {
    renderListing();
    requestMemory();
  } else editor.focus();
}
// The buttons as the core's command states allow them.
function updateCommands() {
  const c = machine?.commands;
  if (!c) return;
  const set = (id: string, on: boolean) => {
    const b = document.getElementById(id) as HTMLButtonElement | null;
    if (b) b.disabled = !on;
  };
  set("run", c.run);
  set("step", c.step);
  set("back", c.back);
  set("runBack", c.back);
  set("runToCursor", c.runToCursor);
  set("stop", c.stop);
  set("compile", c.compile);
  set("editMode", c.editMode);
  set("new", c.newFile);
  set("open", c.open);
  set("save", c.save);
  set("saveAs", c.saveAs);
  set("replace", c.replace);
  set("find", c.find);
  set("reset", c.reset);
  set("resetAll", c.reset);
  set("runTests", c.runTests);
}

function compile() {
  if (machine && !machine.commands.compile) return;
  send({ kind: "compile", text: editor.state.doc.toString(), name: fileName || "New.s" });
}

// ---- the listing ----
let selectedLine = -1;
function renderListing() {
  const box = $("listing");
  const rows: HTMLElement[] = [];
  const current = machine?.currentLine ?? -1;
  listing.forEach((text, i) => {
    const row = document.createElement("div");
    row.className = "row";
    row.setAttribute("role", "option");
    row.id = "listing-" + i;
    const hasCode = text.length > 2 && text[1] !== " ";
    const mark = document.createElement("span");
    mark.className = "mark";
    if (breakpoints.has(i)) {
      const how = lineMarks.get(i);
      // Hollow while the breakpoint is off.
      mark.textContent = how?.conditional ? (how.off ? "\u25C7" : "\u25C6") : how?.off ? "\u25B7" : ">";
      row.classList.add("breakpoint");
    }
    if (i === current) {
      row.classList.add("current");
      row.setAttribute("aria-current", "true");
    }
    if (hasCode) {
      mark.addEventListener("click", (ev) => {
        ev.stopPropagation();
        send({ kind: "toggle", line: i });
      });
      mark.title = tr("Toggle breakpoint");
    }
    const body = document.createElement("span");
    body.className = "text";
    body.textContent = text.slice(1);
    const arrow = document.createElement("span");
    arrow.className = "arrow";
    arrow.textContent = i === current ? "\u25B6" : "";
    // The profile's heat beside the line while the Profile panel shows it: five steps
    // on the logarithm of the count, as the window's heat bar.
    const heat = document.createElement("span");
    heat.className = "heat heat-" + (heatLevels[i] ?? 0);
    row.append(mark, heat, arrow, body);
    const said = [breakpoints.has(i) ? tr("breakpoint") : "", i === current ? tr("next") : "", text.slice(1).trim()];
    row.setAttribute("aria-label", said.filter(Boolean).join(", ") || " ");
    row.setAttribute("aria-selected", String(i === selectedLine));
    row.addEventListener("click", () => selectLine(i));
    rows.push(row);
  });
  box.replaceChildren(...rows);
  if (selectedLine >= 0) box.setAttribute("aria-activedescendant", "listing-" + selectedLine);
  const cur = document.getElementById("listing-" + current);
  cur?.scrollIntoView({ block: "nearest" });
}
function selectLine(i: number) {
  selectedLine = Math.max(0, Math.min(listing.length - 1, i));
  renderListing();
  document.getElementById("listing-" + selectedLine)?.scrollIntoView({ block: "nearest" });
}
$("listing").addEventListener("keydown", (e) => {
  if (e.key === "ArrowDown") selectLine(selectedLine + 1);
  else if (e.key === "ArrowUp") selectLine(selectedLine - 1);
  else if (e.key === "PageDown") selectLine(selectedLine + 20);
  else if (e.key === "PageUp") selectLine(selectedLine - 20);
  else if (e.key === " " || e.key === "F2") {
    if (selectedLine >= 0) send({ kind: "toggle", line: selectedLine });
  } else return;
  e.preventDefault();
});

// ---- the grids ----
const regSuffix: Record<number, string> = { 0: "  P", 1: "  A", 3: "  N", 4: "  M", 5: "   I" };
function buildGrid(id: string, prefix: "R" | "P") {
  const table = $(id);
  const body = document.createElement("tbody");
  for (let i = 0; i < 16; ++i) {
    const tr_ = document.createElement("tr");
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = prefix + i.toString(16).toUpperCase() + (prefix === "R" ? regSuffix[i] ?? "" : "");
    const td = document.createElement("td");
    const input = document.createElement("input");
    input.id = `${id}-${i}`;
    input.className = "cell";
    input.spellcheck = false;
    input.autocomplete = "off";
    input.addEventListener("change", () => {
      const format = prefix === "R" ? registerFormat : portFormat;
      const r = readCell(input.value, format);
      if (!r.number) showMessage(tr("%1: \"%2\" is no number and reads as 0", prefix + i.toString(16).toUpperCase(), input.value));
      else if (r.cut) showMessage(tr("%1: %2 is cut to 16 bits and reads as %3", prefix + i.toString(16).toUpperCase(), input.value.trim(), formatValue(r.value, format)));
      send({ kind: prefix === "R" ? "setRegister" : "setPort", index: i, value: r.value });
    });
    input.addEventListener("keydown", (e) => {
      if (e.key === "Enter") input.dispatchEvent(new Event("change"));
      else if (e.key === "ArrowDown") ($(`${id}-${(i + 1) % 16}`) as HTMLInputElement).focus();
      else if (e.key === "ArrowUp") ($(`${id}-${(i + 15) % 16}`) as HTMLInputElement).focus();
      else return;
      e.preventDefault();
    });
    td.append(input);
    tr_.append(th, td);
    body.append(tr_);
  }
  table.replaceChildren(body);
}
function renderGrid(id: string, prefix: "R" | "P", values: number[], format: NumberFormat) {
  const start = runStart && !running ? (prefix === "R" ? runStart.registers : runStart.ports) : null;
  // A value typed during the run shows until the run's end takes it over.
  const typed = machine?.pending[prefix === "R" ? 0 : 1] ?? [];
  values.forEach((value, i) => {
    const v = typed[i] ?? value;
    const input = $(`${id}-${i}`) as HTMLInputElement;
    const text = formatValue(v, format);
    const name = prefix + i.toString(16).toUpperCase();
    if (document.activeElement !== input && input.value !== text) input.value = text;
    const changed = start !== null && start[i] !== v;
    input.classList.toggle("changed", changed);
    input.setAttribute("aria-label", `${name} ${text}`);
    if (changed) input.setAttribute("aria-description", tr("changed by the last run"));
    else input.removeAttribute("aria-description");
  });
}

// ---- the device panel ----
const segmentNames = ["a", "b", "c", "d", "e", "f", "g", "dp"];
function renderDevices() {
  const panel = $("devices");
  const list = machine?.devices ?? [];
  const wired = list.map((d) => `${d.kind}:${d.port}:${d.option}`).join(",");
  if (panel.dataset.wired !== wired) {
    panel.dataset.wired = wired;
    buildDevices();
  }
  list.forEach((d, index) => {
    const card = panel.children[index] as HTMLElement;
    if (d.kind === 0) {
      card.querySelectorAll<HTMLElement>(".led").forEach((led, bit) => {
        const on = ((d.leds >> bit) & 1) === 1;
        led.classList.toggle("on", on);
        led.setAttribute("aria-label", tr(on ? "LED %1 on" : "LED %1 off", bit));
      });
      card.setAttribute("aria-label", tr("LEDs on %1", "P" + d.port.toString(16).toUpperCase()));
    } else if (d.kind === 1) {
      card.querySelectorAll<HTMLButtonElement>("button.switch").forEach((sw, bit) => {
        const on = ((d.state >> bit) & 1) === 1;
        sw.setAttribute("aria-pressed", String(on));
        sw.setAttribute("aria-label", tr(on ? "Switch %1 on" : "Switch %1 off", bit));
      });
    } else if (d.kind === 3) {
      const digits = card.querySelectorAll<HTMLElement>(".digit");
      digits.forEach((digit, k) => {
        const segs = d.digits[digits.length - 1 - k] ?? 0;
        digit.querySelectorAll<HTMLElement>(".seg").forEach((s, bit) => s.classList.toggle("on", ((segs >> bit) & 1) === 1));
      });
    } else if (d.kind === 4) {
      (card.querySelector(".number") as HTMLElement).textContent = d.text;
    } else if (d.kind === 5) {
      (card.querySelector(".lastKey") as HTMLElement).textContent = tr("Last key: %1", d.state.toString(16).toUpperCase());
    }
  });
}
function buildDevices() {
  const panel = $("devices");
  const cards = (machine?.devices ?? []).map((d, index) => {
    const card = document.createElement("div");
    card.className = "device";
    card.setAttribute("role", "group");
    const port = "P" + d.port.toString(16).toUpperCase();
    const title = document.createElement("div");
    title.className = "title";
    card.append(title);
    if (d.kind === 0) {
      title.textContent = tr("LEDs on %1", port);
      for (let bit = 15; bit >= 0; --bit) {
        const led = document.createElement("span");
        led.className = "led";
        led.setAttribute("role", "img");
        card.append(led);
      }
      // Shown right to left: bit 0 last.
      const leds = [...card.querySelectorAll(".led")].reverse();
      leds.forEach((l) => card.append(l));
    } else if (d.kind === 1) {
      title.textContent = tr("Switches on %1", port);
      card.setAttribute("aria-label", title.textContent);
      for (let bit = 0; bit < 16; ++bit) {
        const sw = document.createElement("button");
        sw.className = "switch";
        sw.textContent = String(bit);
        sw.addEventListener("click", () => {
          const on = sw.getAttribute("aria-pressed") !== "true";
          send({ kind: "switch", device: index, bit, on });
        });
        card.append(sw);
      }
    } else if (d.kind === 2) {
      title.textContent = tr("Push buttons on %1", port);
      card.setAttribute("aria-label", title.textContent);
      for (let bit = 0; bit < d.option; ++bit) {
        const b = document.createElement("button");
        b.className = "push";
        b.textContent = String(bit);
        b.setAttribute("aria-label", tr("Push button %1", bit));
        const hold = (held: boolean) => send({ kind: "button", device: index, bit, held });
        b.addEventListener("pointerdown", () => hold(true));
        b.addEventListener("pointerup", () => hold(false));
        b.addEventListener("pointerleave", () => hold(false));
        b.addEventListener("keydown", (e) => {
          if ((e.key === " " || e.key === "Enter") && !e.repeat) hold(true);
        });
        b.addEventListener("keyup", (e) => {
          if (e.key === " " || e.key === "Enter") hold(false);
        });
        card.append(b);
      }
    } else if (d.kind === 3) {
      title.textContent = tr("Seven-segment display on %1", port);
      card.setAttribute("aria-label", title.textContent);
      for (let k = 0; k < d.option; ++k) {
        const digit = document.createElement("span");
        digit.className = "digit";
        for (const s of segmentNames) {
          const seg = document.createElement("span");
          seg.className = "seg seg-" + s;
          digit.append(seg);
        }
        card.append(digit);
      }
    } else if (d.kind === 4) {
      title.textContent = tr("Number display on %1", port);
      const n = document.createElement("output");
      n.className = "number";
      n.setAttribute("aria-label", title.textContent);
      card.append(n);
    } else if (d.kind === 5) {
      title.textContent = tr("Keypad on %1", port);
      card.setAttribute("aria-label", title.textContent);
      const keys = document.createElement("div");
      keys.className = "keys";
      for (let key = 0; key < 16; ++key) {
        const k = document.createElement("button");
        k.textContent = key.toString(16).toUpperCase();
        k.setAttribute("aria-label", tr("Key %1", key.toString(16).toUpperCase()));
        k.addEventListener("click", () => send({ kind: "key", device: index, key }));
        keys.append(k);
      }
      const last = document.createElement("div");
      last.className = "lastKey";
      card.append(keys, last);
    }
    wiring.decorate(card, d, index);
    return card;
  });
  panel.replaceChildren(...cards);
}

// ---- the memory view ----
function requestMemory() {
  send({ kind: "memory", start: memoryStart, rows: 24 });
}
function hex(n: number, width: number) {
  return n.toString(16).toUpperCase().padStart(width, "0");
}
function renderMemory(rows: MemoryRow[]) {
  const body = document.createElement("tbody");
  for (const r of rows) {
    const row = document.createElement("tr");
    const cells = [hex(r.address, 3), r.name, r.bytes.map((b) => hex(b, 2)).join(" "), r.text];
    for (const c of cells) {
      const td = document.createElement("td");
      td.textContent = c;
      row.append(td);
    }
    body.append(row);
  }
  $("memoryRows").replaceChildren(body);
}
$("memoryStart").addEventListener("change", () => {
  const v = readNumber(($("memoryStart") as HTMLInputElement).value);
  memoryStart = v === null ? 0 : v & 0xfff;
  requestMemory();
});

function renderMachine() {
  if (!machine) return;
  renderGrid("regs", "R", machine.registers, registerFormat);
  renderGrid("ports", "P", machine.ports, portFormat);
  renderDevices();
  if (mode === "simulation") renderListing();
  $("count").textContent = machine.count === 1 ? tr("1 instruction") : tr("%1 instructions", machine.count);
  updateCommands();
}

// ---- the stop points a source file keeps ----
// The breakpoints with settings and the watchpoints of each file, in the browser's
// storage as the window keeps them in its settings: another text takes what its file
// keeps; the same text under a new name (Save As) takes its own along unless that file
// keeps some.
let keptFile = fileName;
let lastKept: KeptStopPoints | null = null;
const keptKey = (name: string) => "kept." + (name || "New.s");
function saveKept() {
  if (!lastKept) return;
  const empty = lastKept.lines.length === 0 && lastKept.watches.length === 0;
  store.set(keptKey(keptFile), empty ? "" : JSON.stringify(lastKept));
}
function followStopPoints(otherText: boolean) {
  let stored: KeptStopPoints = { lines: [], watches: [] };
  try {
    const text = store.get(keptKey(fileName), "");
    if (text) stored = JSON.parse(text);
  } catch {
    // what the storage held does not read: nothing kept
  }
  keptFile = fileName;
  if (otherText || stored.lines.length || stored.watches.length) send({ kind: "keep", kept: stored });
  else saveKept();
}

// ---- files ----
const hasFileSystemAccess = "showOpenFilePicker" in window;
const sourceTypes = [{ description: "Source Files [*.s]", accept: { "text/plain": [".s", ".txt"] } }];
function setFileName(name: string) {
  fileName = name;
  store.set("fileName", name);
  document.title = `${name ? fileNamePart(name) : tr("New")} - Brimsel`;
  $("caption").textContent = name ? fileNamePart(name) : tr("New");
}
async function querySaveChanges(): Promise<boolean> {
  if (!modified) return true;
  const answer = await ask(tr("Save Changes?"));
  if (answer === "cancel") return false;
  if (answer === "yes") await saveSource();
  return true;
}
function setText(text: string) {
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } });
  modified = false;
  saveTextSoon();
}
async function newText() {
  if (mode !== "edit" || !(await querySaveChanges())) return;
  setText("");
  fileHandle = null;
  setFileName("");
  followStopPoints(true);
}
async function openSource() {
  if (mode !== "edit" || !(await querySaveChanges())) return;
  if (hasFileSystemAccess) {
    try {
      const [handle] = await (window as any).showOpenFilePicker({ types: sourceTypes });
      const file: File = await handle.getFile();
      fileHandle = handle;
      setFileName(file.name);
      setText(textOfBytes(new Uint8Array(await file.arrayBuffer())));
      followStopPoints(true);
    } catch {
      // cancelled
    }
  } else ($("openInput") as HTMLInputElement).click();
}
$("openInput").addEventListener("change", async () => {
  const input = $("openInput") as HTMLInputElement;
  const file = input.files?.[0];
  if (!file) return;
  fileHandle = null;
  setFileName(file.name);
  setText(textOfBytes(new Uint8Array(await file.arrayBuffer())));
  followStopPoints(true);
  input.value = "";
});
async function writeTo(handle: FileSystemFileHandle, bytes: Uint8Array) {
  const w = await (handle as any).createWritable();
  await w.write(bytes);
  await w.close();
}
function download(name: string, bytes: Uint8Array) {
  const url = URL.createObjectURL(new Blob([new Uint8Array(bytes)], { type: "application/octet-stream" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
function sourceBytes(): Uint8Array | null {
  const bytes = bytesOfText(editor.state.doc.toString());
  if (!bytes)
    showMessage(tr("The text holds characters that a source file cannot store; %1 was not written.", fileName || tr("New")));
  return bytes;
}
async function saveSource() {
  if (mode !== "edit") return;
  if (!fileName) return saveAs();
  const bytes = sourceBytes();
  if (!bytes) return;
  if (fileHandle) await writeTo(fileHandle, bytes);
  else download(fileNamePart(fileName), bytes);
  modified = false;
  saveTextSoon();
}
async function saveAs() {
  const listingBranch = mode === "simulation";
  const bytes = listingBranch ? listingBytes(listing) : sourceBytes();
  if (!bytes) return;
  const proposed = listingBranch ? withExtension(fileName || "New.s", ".l") : fileName || "New.s";
  if (hasFileSystemAccess) {
    try {
      const handle = await (window as any).showSaveFilePicker({
        suggestedName: fileNamePart(proposed),
        types: listingBranch ? [{ description: "List Files [*.l]", accept: { "text/plain": [".l", ".txt"] } }] : sourceTypes,
      });
      await writeTo(handle, bytes);
      if (!listingBranch) {
        fileHandle = handle;
        setFileName(handle.name);
        followStopPoints(false);
      }
    } catch {
      // cancelled
    }
  } else {
    download(fileNamePart(proposed), bytes);
    if (!listingBranch) {
      setFileName(fileNamePart(proposed));
      followStopPoints(false);
    }
  }
}
// INCLUDE files: the files of a folder the student opens, handed to the core.
async function openFolder() {
  const files: { name: string; bytes: Uint8Array }[] = [];
  if ("showDirectoryPicker" in window) {
    try {
      const dir = await (window as any).showDirectoryPicker();
      for await (const [name, handle] of dir.entries())
        if (handle.kind === "file") files.push({ name, bytes: new Uint8Array(await (await handle.getFile()).arrayBuffer()) });
    } catch {
      return;
    }
  } else {
    ($("folderInput") as HTMLInputElement).click();
    return;
  }
  takeFolder(files);
}
function takeFolder(files: { name: string; bytes: Uint8Array }[]) {
  send({ kind: "files", files });
  tests.onFolder(files);
  showMessage(tr("%1 files of the folder can be included", files.length));
}
$("folderInput").addEventListener("change", async () => {
  const input = $("folderInput") as HTMLInputElement;
  const files = [];
  for (const f of input.files ?? []) files.push({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) });
  takeFolder(files);
});

// ---- a small modal question (Yes, No, Cancel) ----
function ask(question: string): Promise<"yes" | "no" | "cancel"> {
  const dialog = $("ask") as HTMLDialogElement;
  $("askText").textContent = question;
  dialog.showModal();
  return new Promise((resolve) => {
    dialog.onclose = () => resolve((dialog.returnValue || "cancel") as "yes" | "no" | "cancel");
  });
}

// ---- commands ----
function run(kind: "run" | "step" | "runTo") {
  if (mode !== "simulation" || running) return;
  if (kind === "runTo" && selectedLine < 0) return;
  const line = listing[selectedLine] ?? "";
  if (kind === "runTo" && !(line.length > 2 && line[1] !== " ")) {
    showMessage(tr("The selected line holds no instruction"));
    return;
  }
  send({ kind: "run", mode: kind, line: selectedLine, perSecond });
}
const commands: Record<string, () => void> = {
  compile,
  editMode: () => setMode("edit"),
  run: () => run("run"),
  step: () => run("step"),
  stop: () => send({ kind: "stop" }),
  back: () => send({ kind: "back" }),
  runBack: () => send({ kind: "runBack" }),
  runToCursor: () => run("runTo"),
  new: newText,
  open: openSource,
  save: saveSource,
  saveAs,
  folder: openFolder,
  find: () => openSearchPanel(editor),
  replace: () => {
    if (mode === "edit") openSearchPanel(editor);
  },
  reset: () => send({ kind: "reset", all: false }),
  resetAll: () => send({ kind: "reset", all: true }),
  runTests: () => tests.runTests(),
  help: () => window.open(document.documentElement.lang === "de" ? "help/de/index.html" : "help/index.html", "_blank", "noopener"),
};
for (const [id, f] of Object.entries(commands)) document.getElementById(id)?.addEventListener("click", () => void f());
// The window's shortcuts. Ctrl+O, Ctrl+S, Ctrl+F and Ctrl+E are the browser's own
// unless the page takes them first, which it does while it has the focus; Ctrl+G
// (Replace) is taken as well.
document.addEventListener("keydown", (e) => {
  const key = (e.ctrlKey ? "Ctrl+" : "") + (e.shiftKey ? "Shift+" : "") + e.key.toUpperCase();
  const map: Record<string, string> = {
    "Ctrl+F9": "compile",
    "Ctrl+E": "editMode",
    F5: "run",
    F8: "step",
    "Shift+F5": "stop",
    "Shift+F8": "back",
    "Ctrl+Shift+F8": "runBack",
    F4: "runToCursor",
    "Ctrl+O": "open",
    "Ctrl+S": "save",
    "Ctrl+G": "replace",
    F1: "help",
  };
  const id = map[key];
  if (!id) return;
  e.preventDefault();
  const button = document.getElementById(id) as HTMLButtonElement | null;
  if (button?.disabled || !commands[id]) return;
  void commands[id]();
});
($("speed") as HTMLSelectElement).value = String(perSecond);
$("speed").addEventListener("change", () => {
  perSecond = Number(($("speed") as HTMLSelectElement).value);
  store.set("speed", String(perSecond));
  send({ kind: "speed", perSecond });
});
for (const [id, which] of [["regFormat", "R"], ["portFormat", "P"]] as const) {
  const select = $(id) as HTMLSelectElement;
  select.value = which === "R" ? registerFormat : portFormat;
  select.addEventListener("change", () => {
    if (which === "R") registerFormat = select.value as NumberFormat;
    else portFormat = select.value as NumberFormat;
    store.set(which === "R" ? "registerFormat" : "portFormat", select.value);
    renderMachine();
  });
}

// ---- the panels ----
let conditionError: (text: string) => string = () => "";
const { panels, tests, wiring } = makePanels({
  send,
  announce,
  showMessage,
  machine: () => machine,
  listing: () => listing,
  simulating: () => mode === "simulation",
  selectedLine: () => selectedLine,
  selectLine: (line) => {
    if (mode === "simulation") {
      selectLine(line);
      $("listing").focus();
    }
  },
  sourceText: () => editor.state.doc.toString(),
  fileName: () => fileName,
  // As the window's copy: untitled and modified, the first Save asks where; the caption
  // is the exercise's title.
  async openCopy(title, text) {
    if (!(await querySaveChanges())) return false;
    if (mode !== "edit") setMode("edit");
    setText(text);
    fileHandle = null;
    setFileName("");
    followStopPoints(true);
    modified = true;
    if (title) {
      $("caption").textContent = title;
      document.title = `${title} - Brimsel`;
    }
    return true;
  },
  conditionError: (t) => conditionError(t),
  readNumber: (t) => readNumber(t),
});
// CodeMirror's own texts (the search panel, the diagnostics) in the page's language.
function editorPhrases(): Record<string, string> {
  // The window's captions where it has the same command, the page's own texts else.
  const window: Record<string, string> = { Find: "Find", Replace: "Replace", next: "Find Next", previous: "Find Previous",
    replace: "Replace", "replace all": "Replace All", close: "Close" };
  const own = ["all", "match case", "regexp", "by word", "current match", "on line", "replaced match on line $",
    "replaced $ matches", "Go to line", "go", "Diagnostics", "No diagnostics"];
  const out: Record<string, string> = {};
  for (const [phrase, caption] of Object.entries(window)) out[phrase] = tr(caption);
  for (const phrase of own) {
    const t = tr("search: " + phrase);
    out[phrase] = t.startsWith("search: ") ? phrase : t;
  }
  return out;
}
// ---- links to share, and the site kept for use offline ----
const share = installShare($("copyLink"), {
  source: () => ({ name: fileName ? fileNamePart(fileName) : "", text: editor.state.doc.toString() }),
  tests: () => tests.sharedTests(),
  unsaved: () => modified && editor.state.doc.length > 0,
  ask,
  showMessage,
  open(shared) {
    if (mode !== "edit") setMode("edit");
    fileHandle = null;
    setFileName(shared.source.name);
    setText(shared.source.text);
    if (shared.tests) tests.openShared(shared.tests);
  },
});
startOffline(showMessage);

// ---- start ----
function translatePage() {
  document.querySelectorAll<HTMLElement>("[data-tr]").forEach((el) => (el.textContent = tr(el.dataset.tr!)));
  document.querySelectorAll<HTMLElement>("[data-tr-label]").forEach((el) => el.setAttribute("aria-label", tr(el.dataset.trLabel!)));
  document.querySelectorAll<HTMLElement>("[data-tr-title]").forEach((el) => (el.title = tr(el.dataset.trTitle!)));
}
buildGrid("regs", "R");
buildGrid("ports", "P");
setFileName(fileName);
followStopPoints(true);
setMode("edit");
// The Connection panel, over the HEX file of the last good Compile.
mountBoard({ sourceName: () => fileName || "New.s", hex: () => lastHex }, $("connect"));
document.body.dataset.editor = "ready";
performance.mark("brimsel-editor-ready");
loadLanguage(navigator.languages).then((lang) => {
  document.documentElement.lang = lang;
  send({ kind: "language", code: lang });
  translatePage();
  editor.dispatch({ effects: phrasesSlot.reconfigure(EditorState.phrases.of(editorPhrases())) });
  for (const p of panels) p.translate?.();
  editor.dispatch({ effects: labelSlot.reconfigure(EditorView.contentAttributes.of({ "aria-label": tr("Source editor"), "aria-describedby": "editorHint" })) });
  setMode(mode);
  renderMachine();
  void share.openFromAddress();
});
// The number rule of the workbench, from the core, for what is typed into the grids.
import("../core/brimsel_core.mjs").then(async ({ default: create }) => {
  const core = await create();
  readNumber = (t) => core.readNumber(t);
  useCore(core);
  // A Bench of its own for the dialogs' checks as the student types.
  const checks = new core.Bench();
  checks.setLanguage(document.documentElement.lang || "en");
  conditionError = (t) => {
    checks.setLanguage(document.documentElement.lang || "en");
    return checks.conditionError(t);
  };
  renderMachine();
});
