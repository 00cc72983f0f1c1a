// The Tests panel, as the window's Tests dock: the cases of the test file beside the
// source (in the folder that was opened) or of one opened, Run Tests in the worker a case
// a slice, each case's pass or fail with its reason from the core, and a case's run
// opened in the simulator right after its first wrong write, so that BACK walks back
// from there. And exercises: a folder or a .zip holding exercise.toml, or one published
// beside the site; its task rendered from its Markdown, its starter the student's own
// untitled copy, its tests loaded.
import MarkdownIt from "markdown-it";
import { tr } from "../i18n";
import type { CaseResult, Reply } from "../protocol";
import { textOfBytes } from "../text";
import { el, panelBox, table, type Page, type Panel } from "./page";
import { readZip } from "./zip";

interface ExerciseFile {
  path: string;
  bytes: Uint8Array;
}

// Markdown as text only: raw HTML in the task is shown as text, never made into elements,
// links only to http, https and mailto addresses, and images as their words (the page
// loads nothing from elsewhere).
const markdown = new MarkdownIt({ html: false, linkify: false, typographer: false });
markdown.renderer.rules.image = (tokens, i) => markdown.utils.escapeHtml(tokens[i].content);
const defaultValidate = markdown.validateLink.bind(markdown);
markdown.validateLink = (url) => /^(https?:|mailto:|#)/i.test(url.trim()) && defaultValidate(url);
const linkOpen = markdown.renderer.rules.link_open ?? ((t, i, o, _e, self) => self.renderToken(t, i, o));
markdown.renderer.rules.link_open = (tokens, i, options, env, self) => {
  tokens[i].attrSet("rel", "noopener noreferrer");
  tokens[i].attrSet("target", "_blank");
  return linkOpen(tokens, i, options, env, self);
};

// The task's Markdown as elements: the rendered text parsed inert (no script runs in a
// document made by DOMParser) and moved into the page.
export function renderTask(into: HTMLElement, text: string) {
  const doc = new DOMParser().parseFromString(markdown.render(text), "text/html");
  into.replaceChildren(...Array.from(doc.body.childNodes));
}

const store = {
  get(key: string): string | null {
    try {
      return localStorage.getItem("brimsel." + key);
    } catch {
      return null;
    }
  },
  set(key: string, value: string | null) {
    try {
      if (value === null) localStorage.removeItem("brimsel." + key);
      else localStorage.setItem("brimsel." + key, value);
    } catch {
      // storage full or refused
    }
  },
};

// A test file's and an exercise's texts come from the core as their bytes (the
// characters U+0000 to U+00FF); their names, titles and errors are UTF-8.
const bytesOf = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const utf8 = (text: string) => new TextDecoder().decode(bytesOf(text));
const latin1 = (bytes: Uint8Array) => Array.from(bytes, (b) => String.fromCharCode(b)).join("");

// The test file beside a source: its name with .tests.toml.
export function testsFileFor(source: string): string {
  const base = source.replace(/^.*[\\/]/, "");
  const dot = base.lastIndexOf(".");
  return (dot > 0 ? base.slice(0, dot) : base) + ".tests.toml";
}

export function testsPanel(page: Page): Panel & {
  runTests(): void;
  onFolder(files: { name: string; bytes: Uint8Array }[]): void;
  // The test file a link to share carries, and one a link brought.
  sharedTests(): { name: string; text: string } | null;
  openShared(file: { name: string; text: string }): void;
} {
  const task = panelBox("taskPanel", "Task", true);
  task.box.hidden = true;
  const taskText = el("div", { class: "task" });
  task.body.append(taskText);

  const { box, body } = panelBox("testsPanel", "Tests", true);
  const status = el("p", { class: "summary", role: "status", "aria-live": "polite" });
  const run = el("button", { type: "button", id: "runTests", "data-tr": "Run Tests", text: "Run Tests" });
  const openTests = el("button", { type: "button", "data-tr": "Open Tests", text: "Open Tests" });
  const openExercise = el("button", { type: "button", "data-tr": "Open Exercise", text: "Open Exercise" });
  const openZip = el("button", { type: "button", "data-tr": "Open Exercise (.zip)", text: "Open Exercise (.zip)" });
  const published = el("select", { "aria-label": "Published exercises", "data-tr-label": "Published exercises" });
  const failedOnly = el("input", { type: "checkbox", id: "failedOnly" });
  const failedLabel = el("label", { class: "check" }, failedOnly, el("span", { "data-tr": "Failed only", text: "Failed only" }));
  const list = table("Test cases", ["Case", "Result"]);
  const testsInput = el("input", { type: "file", accept: ".toml", hidden: "" });
  const zipInput = el("input", { type: "file", accept: ".zip", hidden: "" });
  const folderInput = el("input", { type: "file", webkitdirectory: "", multiple: "", hidden: "" });
  body.append(el("div", { class: "buttons" }, run, openTests, openExercise, openZip, published, failedLabel),
    status, list.table, testsInput, zipInput, folderInput);

  let cases: string[] = [];
  let results: CaseResult[] = [];
  let running = false;
  let testsName = "";
  let faults: string[] = [];
  // A test file opened (or an exercise's) stays until another is opened; else the one
  // beside the source, where the folder that was opened has one.
  let chosen = false;

  function showStatus() {
    if (running) return;
    if (faults.length) status.textContent = faults[0];
    else if (!testsName)
      status.textContent = tr("No test file: Open Tests, or open the folder that holds one beside the source (%1)", testsFileFor(page.fileName() || "New.s"));
    else if (results.some((r) => r.verdict !== undefined)) {
      const passed = results.filter((r) => r.verdict === 0).length;
      status.textContent = tr("%1 of %2 passed", passed, results.length);
    } else status.textContent = cases.length === 1 ? tr("%1: 1 case", testsName) : tr("%1: %2 cases", testsName, cases.length);
  }
  function resultText(r: CaseResult): string {
    if (r.verdict === undefined) return "";
    if (r.verdict === 0) return tr("pass");
    return (r.verdict === 1 ? tr("fail: ") : tr("error: ")) + (r.reason ?? "");
  }
  function render() {
    const rows: HTMLTableRowElement[] = [];
    const shown = results.length ? results : cases.map((name) => ({ name }) as CaseResult);
    shown.forEach((r, i) => {
      if (failedOnly.checked && (r.verdict === undefined || r.verdict === 0)) return;
      const row = el("tr", { tabindex: rows.length === 0 ? "0" : "-1", "data-index": String(i) },
        el("td", { text: r.name }), el("td", { text: resultText(r) }));
      if (r.ran) row.title = tr("Double-click to open this run in the simulator");
      row.addEventListener("dblclick", () => openCase(i));
      row.addEventListener("keydown", (e) => {
        const next = e.key === "ArrowDown" ? row.nextElementSibling : e.key === "ArrowUp" ? row.previousElementSibling : null;
        if (e.key === "Enter") openCase(i);
        else if (next) (next as HTMLElement).focus();
        else return;
        e.preventDefault();
      });
      rows.push(row);
    });
    list.body.replaceChildren(...rows);
    showStatus();
  }
  function openCase(index: number) {
    if (running || !results[index]?.ran) return;
    page.send({ kind: "openCase", index });
  }

  function loadTests(text: string, name: string, keep = true) {
    testsName = name;
    results = [];
    if (keep) {
      store.set("testsText", text);
      store.set("testsName", name);
    }
    // The core reads the file's bytes, and its name as UTF-8 in its messages.
    page.send({ kind: "tests", text, name: latin1(new TextEncoder().encode(name)) });
  }
  function runTests() {
    if (running) return;
    box.open = true;
    if (faults.length) return page.showMessage(faults[0]);
    if (cases.length === 0) return page.showMessage(tr("No test cases to run"));
    page.send({ kind: "runTests", text: page.sourceText(), name: page.fileName() || "New.s" });
  }
  run.addEventListener("click", runTests);
  failedOnly.addEventListener("change", render);

  // ---- a test file opened ----
  openTests.addEventListener("click", () => testsInput.click());
  testsInput.addEventListener("change", async () => {
    const file = testsInput.files?.[0];
    if (!file) return;
    chosen = true;
    loadTests(latin1(new Uint8Array(await file.arrayBuffer())), file.name);
    testsInput.value = "";
  });

  // ---- exercises ----
  function takeExercise(files: ExerciseFile[]) {
    // Only paths inside what was opened: the core reads the exercise's names inside its
    // folder alone.
    const safe = files.filter((f) => !f.path.split("/").some((p) => p === ".." || p === "") && !f.path.startsWith("/"));
    if (!safe.some((f) => f.path === "exercise.toml" || f.path.endsWith("/exercise.toml"))) {
      page.showMessage(tr("No exercise.toml in what was opened"));
      return;
    }
    page.send({ kind: "exercise", files: safe });
  }
  openExercise.addEventListener("click", async () => {
    if (!("showDirectoryPicker" in window)) return folderInput.click();
    try {
      const dir = await (window as any).showDirectoryPicker();
      const files: ExerciseFile[] = [];
      const walk = async (handle: any, prefix: string, depth: number) => {
        for await (const [name, h] of handle.entries()) {
          if (h.kind === "file") files.push({ path: prefix + name, bytes: new Uint8Array(await (await h.getFile()).arrayBuffer()) });
          else if (depth < 2) await walk(h, prefix + name + "/", depth + 1);
        }
      };
      await walk(dir, "", 0);
      takeExercise(files);
    } catch {
      // cancelled
    }
  });
  folderInput.addEventListener("change", async () => {
    const files: ExerciseFile[] = [];
    for (const f of folderInput.files ?? []) {
      // The picked folder's own name comes first in each path.
      const path = (f.webkitRelativePath || f.name).split("/").slice(1).join("/") || f.name;
      files.push({ path, bytes: new Uint8Array(await f.arrayBuffer()) });
    }
    folderInput.value = "";
    takeExercise(files);
  });
  openZip.addEventListener("click", () => zipInput.click());
  zipInput.addEventListener("change", async () => {
    const file = zipInput.files?.[0];
    zipInput.value = "";
    if (!file) return;
    try {
      takeExercise(await readZip(new Uint8Array(await file.arrayBuffer())));
    } catch (e) {
      page.showMessage(tr("%1 cannot be read: %2", file.name, String((e as Error).message)));
    }
  });
  // An exercise published beside the site: its folder's address relative to the page,
  // on this site only.
  async function openPublished(folder: string) {
    const base = new URL(folder.endsWith("/") ? folder : folder + "/", location.href);
    if (base.origin !== location.origin) return page.showMessage(tr("Exercises are opened from this site only"));
    const get = async (name: string) => {
      const url = new URL(name, base);
      if (url.origin !== location.origin || !url.href.startsWith(base.href)) throw new Error(name);
      const r = await fetch(url, { credentials: "same-origin" });
      if (!r.ok) throw new Error(`${name}: ${r.status}`);
      return new Uint8Array(await r.arrayBuffer());
    };
    try {
      const toml = await get("exercise.toml");
      const files: ExerciseFile[] = [{ path: "exercise.toml", bytes: toml }];
      // The names of its files, fetched for the core, which reads exercise.toml itself.
      for (const m of textOfBytes(toml).matchAll(/^\s*(task|starter|tests)\s*=\s*"([^"\\]+)"/gm))
        if (!m[2].includes("..")) files.push({ path: m[2], bytes: await get(m[2]) });
      takeExercise(files);
    } catch (e) {
      page.showMessage(tr("%1 cannot be read: %2", folder, String((e as Error).message)));
    }
  }
  published.addEventListener("change", () => {
    if (published.value) void openPublished(published.value);
    published.value = "";
  });
  // The list the site publishes (exercises/index.json), if any.
  fetch("exercises/index.json", { credentials: "same-origin" })
    .then((r) => (r.ok ? r.json() : []))
    .then((list: { folder: string; title: string }[]) => {
      published.replaceChildren(el("option", { value: "", "data-tr": "Published exercises", text: tr("Published exercises") }),
        ...list.map((e) => el("option", { value: "exercises/" + e.folder, text: e.title })));
      published.hidden = list.length === 0;
    })
    .catch(() => (published.hidden = true));
  const wanted = new URLSearchParams(location.search).get("exercise");
  if (wanted) void openPublished(wanted);

  function showTask(text: string | null) {
    task.box.hidden = text === null;
    if (text !== null) {
      renderTask(taskText, text);
      task.box.open = true;
    }
  }
  // What the last exercise and test file left, after a reload.
  const kept = store.get("task");
  if (kept !== null) showTask(kept);
  const keptTests = store.get("testsText");
  if (keptTests !== null) {
    chosen = store.get("testsChosen") === "1";
    loadTests(keptTests, store.get("testsName") ?? "tests.toml");
  }

  return {
    runTests,
    sharedTests() {
      const text = store.get("testsText");
      return testsName && text !== null ? { name: testsName, text } : null;
    },
    openShared(file) {
      chosen = true;
      store.set("testsChosen", "1");
      loadTests(file.text, file.name);
    },
    onFolder(files) {
      if (chosen) return;
      const beside = testsFileFor(page.fileName() || "New.s");
      const f = files.find((x) => x.name === beside);
      if (f) loadTests(latin1(f.bytes), f.name);
    },
    async onReply(m: Reply) {
      switch (m.kind) {
        case "tests":
          faults = m.errors.map(utf8);
          cases = m.cases.map(utf8);
          results = [];
          render();
          break;
        case "testResults":
          results = m.results.map((r) => ({ ...r, name: utf8(r.name) }));
          running = m.running;
          run.disabled = running;
          if (running) status.textContent = tr("Running %1 of %2 cases...", m.done, m.total || cases.length);
          render();
          if (!running && results.some((r) => r.verdict !== undefined)) page.announce(status.textContent ?? "");
          break;
        case "caseOpened":
          if (m.executed === -2) page.showMessage(tr("The program has changed since the tests ran: run them again"));
          else if (m.executed >= 0)
            page.showMessage(tr("Case \"%1\" opened after instruction %2%3", utf8(m.name), m.executed, m.reason ? ": " + m.reason : ""));
          break;
        case "exercise": {
          const e = m.exercise;
          if (e.errors.length) return page.showMessage(utf8(e.errors[0]));
          const title = utf8(e.title ?? "");
          if (!(await page.openCopy(title, textOfBytes(bytesOf(e.starter ?? ""))))) return;
          // The task is UTF-8 Markdown; the test file goes to the core as its bytes.
          const taskMd = utf8(e.task ?? "");
          store.set("task", taskMd);
          showTask(taskMd);
          chosen = true;
          store.set("testsChosen", "1");
          loadTests(e.tests ?? "", utf8(e.testsName ?? "tests.toml"));
          box.open = true;
          page.showMessage(tr("Exercise \"%1\": its task and tests are loaded", title));
          break;
        }
      }
    },
    translate: render,
  };
}
