// The Symbols panel, as the window's Symbols dock: every label and EQU name of the
// program with its value, kind, file and line, filtered by name; a name's row shows
// where it is defined in the listing.
import { tr } from "../i18n";
import type { Reply, SymbolRow } from "../protocol";
import { el, hex, panelBox, table, type Page, type Panel } from "./page";

// A label's address as the listing writes it; the register and port names an EQU takes
// over; any other value in decimal and as the assembler writes hexadecimal.
function valueText(s: SymbolRow): string {
  if (s.label) return hex(s.value, 3);
  if (s.value >= 0x10000 && s.value < 0x10010) return "R" + hex(s.value - 0x10000, 1);
  if (s.value >= 0x20000 && s.value < 0x20010) return "P" + hex(s.value - 0x20000, 1);
  const digits = hex(s.value >>> 0, 1);
  return `${s.value} (${/^[A-F]/.test(digits) ? "0" : ""}${digits}H)`;
}

export function symbolsPanel(page: Page): Panel {
  const { body } = panelBox("symbolsPanel", "Symbols");
  const filter = el("input", { type: "search", "aria-label": "Filter symbol names", "data-tr-label": "Filter symbol names",
    placeholder: "Filter names" });
  const list = table("Symbols", ["Name", "Value", "Kind", "File", "Line"]);
  body.append(filter, list.table);
  let symbols: SymbolRow[] = [];

  function render() {
    filter.placeholder = tr("Filter names");
    const wanted = filter.value.trim().toUpperCase();
    list.body.replaceChildren(...symbols.filter((s) => s.name.toUpperCase().includes(wanted)).map((s) => {
      const row = el("tr", { tabindex: "0", title: tr("Double-click to show where %1 is defined", s.name) },
        el("td", { text: s.name }), el("td", { class: "num", text: valueText(s) }),
        el("td", { text: s.label ? tr("label") : tr("EQU") }), el("td", { text: s.file }),
        el("td", { class: "num", text: String(s.line + 1) }));
      const show = () => {
        if (page.simulating()) {
          page.selectLine(s.listingLine);
          page.showMessage(tr("%1 is defined on listing line %2", s.name, s.listingLine + 1));
        }
      };
      row.addEventListener("dblclick", show);
      row.addEventListener("keydown", (e) => {
        if (e.key === "Enter") show();
      });
      return row;
    }));
  }
  filter.addEventListener("input", render);
  return {
    onReply(m: Reply) {
      if (m.kind !== "symbols") return;
      symbols = m.symbols;
      render();
    },
    translate: render,
  };
}
