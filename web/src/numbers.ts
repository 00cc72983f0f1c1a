// The number formats of the register and port grids: "65535", "$FFFF", "-1" or
// "1111 1111 1111 1111"; a cell reads what is typed in its own format.
export type NumberFormat = "decimal" | "hex" | "signed" | "binary";

export function formatValue(value: number, format: NumberFormat): string {
  const v = value & 0xffff;
  switch (format) {
    case "hex":
      return "$" + v.toString(16).toUpperCase().padStart(4, "0");
    case "signed":
      return String(v >= 0x8000 ? v - 0x10000 : v);
    case "binary":
      return v.toString(2).padStart(16, "0").replace(/(\d{4})(?=\d)/g, "$1 ");
    default:
      return String(v);
  }
}

export interface CellReading {
  value: number;
  number: boolean;
  cut: boolean;
}

// readNumber is the workbench's number rule (the core's IntOrDefault): the value of a
// text, or null for one that is no number.
export function readCell(text: string, format: NumberFormat,
                         readNumber: (t: string) => number | null): CellReading {
  if (format === "hex" || format === "binary") {
    const digits = text.trim().replace(format === "binary" ? / /g : /^$/, "");
    const re = format === "hex" ? /^[0-9a-fA-F]+$/ : /^[01]+$/;
    if (digits.length > 0 && re.test(digits)) {
      const base = format === "hex" ? 16 : 2;
      const width = format === "hex" ? 4 : 16;
      const significant = digits.replace(/^0+/, "");
      const value = significant === "" ? 0 : parseInt(significant.slice(-width), base);
      return { value, number: true, cut: significant.length > width };
    }
  }
  const n = readNumber(text);
  if (n === null) return { value: 0, number: false, cut: false };
  const hex = text.trimStart().startsWith("$");
  const cut = hex ? (n >>> 0) > 0xffff : n > 65535 || n < -32768;
  return { value: n & 0xffff, number: true, cut };
}
