// The page's texts: English as written here, German from the window's catalogue (read
// into de.json by build.mjs) where the browser asks for German.
let catalogue: Record<string, string> = {};

export async function loadLanguage(languages: readonly string[]): Promise<string> {
  const wanted = languages.find((l) => /^(de|en)\b/i.test(l)) ?? "en";
  if (!/^de\b/i.test(wanted)) return "en";
  const response = await fetch("de.json");
  if (response.ok) catalogue = await response.json();
  return "de";
}

export function useCatalogue(c: Record<string, string>): void {
  catalogue = c;
}

// The text in the page's language; %1, %2 ... filled with args.
export function tr(text: string, ...args: (string | number)[]): string {
  const t = catalogue[text] ?? text;
  return t.replace(/%(\d)/g, (m, n) => (args[Number(n) - 1] !== undefined ? String(args[Number(n) - 1]) : m));
}
