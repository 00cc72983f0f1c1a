// The number formats of the register and port grids: "65535", "$FFFF", "-1" or
// "1111 1111 1111 1111"; a cell reads what is typed in its own format. Both are the
// core's (the window's cell reader), once the page's copy of the core has loaded.
export type NumberFormat = "decimal" | "hex" | "signed" | "binary";

export interface CellReading {
  value: number;
  number: boolean;
  cut: boolean;
}

interface Cells {
  formatValue(value: number, format: string): string;
  readCell(text: string, format: string): CellReading;
}
let core: Cells | null = null;

export function useCore(c: Cells): void {
  core = c;
}

export function formatValue(value: number, format: NumberFormat): string {
  return core ? core.formatValue(value & 0xffff, format) : String(value & 0xffff);
}

export function readCell(text: string, format: NumberFormat): CellReading {
  return core ? core.readCell(text, format) : { value: 0, number: false, cut: false };
}
