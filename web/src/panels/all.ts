// The page's panels beside the window's docks: Task and Tests, Breakpoints, Profile and
// Symbols, and the device panel's wiring.
import { breakpointsPanel } from "./breakpoints";
import type { Page, Panel } from "./page";
import { profilePanel } from "./profile";
import { symbolsPanel } from "./symbols";
import { testsPanel } from "./tests";
import { wiringPanel } from "./wiring";

export function makePanels(page: Page) {
  const tests = testsPanel(page);
  const breakpoints = breakpointsPanel(page);
  const wiring = wiringPanel(page);
  const panels: Panel[] = [tests, breakpoints, profilePanel(page), symbolsPanel(page), wiring];
  return { panels, tests, breakpoints, wiring };
}
