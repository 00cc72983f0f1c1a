// What a panel of the page may use of the page: the worker, the messages to the
// student, what the page shows now, and a few of its commands. The panels keep only
// what they show; everything they show comes from the core in the worker.
import type { MachineView, Reply, Request } from "../protocol";

export interface Page {
  send(r: Request): void;
  announce(text: string): void;
  showMessage(text: string): void;
  machine(): MachineView | null;
  listing(): string[];
  simulating(): boolean;
  selectedLine(): number;
  selectLine(line: number): void;
  sourceText(): string;
  fileName(): string;
  // The starter of an exercise as the student's own untitled text.
  openCopy(title: string, text: string): Promise<boolean>;
  // A text checked by the core as a condition is: "" when it reads.
  conditionError(text: string): string;
  readNumber(text: string): number | null;
}

export interface Panel {
  onReply?(m: Reply): void;
  onState?(state: MachineView): void;
  translate?(): void;
}

// An element with its class, attributes and children.
export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K, props: Record<string, string> = {}, ...children: (Node | string)[]): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === "class") e.className = v;
    else if (k === "text") e.textContent = v;
    else e.setAttribute(k, v);
  }
  e.append(...children);
  return e;
}

// A panel of its own under the page's panels: a disclosure with a heading, open or
// closed as the student left it.
export function panelBox(id: string, title: string, open = false): { box: HTMLDetailsElement; body: HTMLElement; heading: HTMLElement } {
  const heading = el("h2", { id: id + "Label", "data-tr": title, text: title });
  const summary = el("summary", {}, heading);
  // Its body scrolls: it takes the focus so that the keyboard scrolls it too.
  const body = el("div", { class: "panelBody", tabindex: "0" });
  const box = el("details", { id, class: "panel", "aria-labelledby": id + "Label" }, summary, body);
  const key = "brimsel.panel." + id;
  try {
    box.open = (localStorage.getItem(key) ?? (open ? "1" : "0")) === "1";
  } catch {
    box.open = open;
  }
  box.addEventListener("toggle", () => {
    try {
      localStorage.setItem(key, box.open ? "1" : "0");
    } catch {
      // storage refused: the panel opens as it comes
    }
  });
  document.getElementById("panels")!.append(box);
  return { box, body, heading };
}

// A table with a caption (its accessible name) and a header row.
export function table(name: string, columns: string[]): { table: HTMLTableElement; body: HTMLTableSectionElement; header: HTMLTableRowElement } {
  const header = el("tr", {}, ...columns.map((c) => el("th", { scope: "col", "data-tr": c, text: c })));
  const body = el("tbody");
  const t = el("table", { class: "list", "aria-label": name, "data-tr-label": name }, el("thead", {}, header), body);
  return { table: t, body, header };
}

export function hex(n: number, width: number): string {
  return n.toString(16).toUpperCase().padStart(width, "0");
}

// A count as the window writes it: digits grouped in the page's language.
export function countText(n: number): string {
  return n.toLocaleString(document.documentElement.lang || "en");
}
