// The Profile panel, as the window's Profile dock: how often each statement was executed
// since the last Compile or Reset, with its share of all, and the same by operation. The
// runs count as they go while the panel is open; what no run counted is counted by the
// core from the history when the panel opens.
import { tr } from "../i18n";
import type { Profile, Reply } from "../protocol";
import { countText, el, hex, panelBox, table, type Page, type Panel } from "./page";

function share(count: number, total: number): string {
  if (total === 0 || count === 0) return "";
  const percent = (100 * count) / total;
  if (percent < 0.05) return "<0.1 %";
  return percent.toLocaleString(document.documentElement.lang || "en", { minimumFractionDigits: 1, maximumFractionDigits: 1 }) + " %";
}

export function profilePanel(page: Page): Panel {
  const { box, body } = panelBox("profilePanel", "Profile");
  const summary = el("p", { class: "summary" });
  const lines = table("Execution profile by line", ["Count", "Share", "Line", "Addr", "Statement"]);
  const operations = table("Execution profile by operation", ["Operation", "Count", "Share"]);
  body.append(summary, el("div", { class: "split" }, lines.table, operations.table));
  let last: Profile | null = null;

  const cell = (text: string, numeric = false) => {
    const td = el("td", { text });
    if (numeric) td.className = "num";
    // A screen reader says an empty cell as "none" rather than nothing.
    if (text === "") td.setAttribute("aria-label", tr("none"));
    return td;
  };
  function render(p: Profile) {
    last = p;
    if (!p.ready) return;
    const total = p.total ?? 0;
    summary.textContent = total === 1 ? tr("1 instruction executed since the last Compile or Reset")
      : tr("%1 instructions executed since the last Compile or Reset", countText(total));
    lines.body.replaceChildren(...(p.rows ?? []).map((r) => {
      const row = el("tr", {}, cell(countText(r.count), true), cell(share(r.count, total), true),
        cell(r.line < 0 ? "" : String(r.line + 1), true), cell(hex(r.address, 3)), cell(r.text));
      if (r.line >= 0) row.addEventListener("dblclick", () => page.selectLine(r.line));
      return row;
    }));
    operations.body.replaceChildren(...(p.operations ?? []).map((o) =>
      el("tr", {}, cell(o.name || tr("halt")), cell(countText(o.count), true), cell(share(o.count, total), true))));
  }
  box.addEventListener("toggle", () => page.send({ kind: "profile", on: box.open }));
  if (box.open) page.send({ kind: "profile", on: true });
  return {
    onReply(m: Reply) {
      if (m.kind === "profile") render(m.profile);
    },
    translate() {
      if (last) render(last);
    },
  };
}
