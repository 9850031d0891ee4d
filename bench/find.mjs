// Find in files on a large workspace: the dialog's opening to its full count, and one keystroke's
// search over the indexed texts, beside ripgrep and grep counting the same query on disk.
import { spawnSync } from "node:child_process";
import { mkdirSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { openWorkspace } from "../tests/e2e/workspacePage.mjs";

const RUNS = Number(process.env.RUNS ?? 3);
const FOLDERS = 50;
const PER_FOLDER = 100;
const FILE_BYTES = 10_000;
const QUERY = process.env.QUERY ?? "quick";
// Typed next, back to back: a first letter whose hits were not gathered while the texts came in.
const FRESH = process.env.FRESH ?? "brown";

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const WORDS = "the quick brown fox jumps over a lazy dog while seven wizards quietly hex every jovial beast near our old barn".split(" ");

// Lines of words in a fixed pseudo-random order, so every run searches the same text.
function fileText(seed) {
  let state = seed * 2654435761 + 1;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
  const lines = [];
  let size = 0;
  while (size < FILE_BYTES) {
    const count = 6 + (next() % 8);
    const line = Array.from({ length: count }, () => WORDS[next() % WORDS.length]).join(" ");
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n").slice(0, FILE_BYTES);
}

function workspace() {
  const root = tempDir("tv-bench-find-");
  for (let f = 0; f < FOLDERS; f++) {
    const dir = join(root, `folder-${String(f).padStart(2, "0")}`);
    mkdirSync(dir);
    for (let i = 0; i < PER_FOLDER; i++) writeFileSync(join(dir, `note-${i}.md`), fileText(f * PER_FOLDER + i));
  }
  return realpathSync(root);
}

// Milliseconds from pressing Ctrl+Shift+F (the query typed as soon as the box is there) until
// the summary gives the count.
async function openToCount(app) {
  await app.exec(
    `const query = arguments[0];
     window.__counted = null;
     const t0 = performance.now();
     window.dispatchEvent(new KeyboardEvent("keydown", { key: "F", ctrlKey: true, shiftKey: true, bubbles: true }));
     const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
     let typed = false;
     const poll = () => {
       const box = document.querySelector('input[aria-label="Find in files"]');
       if (box && !typed) {
         setter.call(box, query);
         box.dispatchEvent(new Event("input", { bubbles: true }));
         typed = true;
       }
       const summary = document.querySelector(".tl-find-summary")?.textContent ?? "";
       if (/ in \\d+ files?$/.test(summary)) window.__counted = { ms: performance.now() - t0, summary };
       else requestAnimationFrame(poll);
     };
     poll();`,
    [QUERY],
  );
  return app.waitFor(() => app.exec("return window.__counted"), 300000, "the count");
}

// Milliseconds from a letter's key reaching the page until the page has handled it (the input
// event returned), and until the first frame painted after the search's answer is shown. The
// letter is pressed through the window's own key path: a value set by a script makes this engine
// repaint the whole window for a focused field, which a typed letter does not.
async function keystroke(app, key) {
  await app.exec(
    `window.__keystroke = null;
     window.addEventListener("keydown", () => {
       const t0 = performance.now();
       let sync = NaN;
       window.addEventListener("input", () => (sync = performance.now() - t0), { once: true });
       // Busy from the key's own rendering on, until the answer is drawn; the frame after that
       // change paints the answer.
       const dialog = document.querySelector('[role="dialog"][aria-label="Find in files"]');
       const answered = new MutationObserver(() => {
         if (dialog.getAttribute("aria-busy") !== "false") return;
         answered.disconnect();
         requestAnimationFrame(() => setTimeout(() => (window.__keystroke = { ms: performance.now() - t0, sync })));
       });
       answered.observe(dialog, { attributes: true, attributeFilter: ["aria-busy"] });
     }, { once: true, capture: true });`,
  );
  await app.pressKeys([key]);
  return app.waitFor(() => app.exec("return window.__keystroke"), 30000, "the painted keystroke");
}

// Milliseconds for the host to read every file alone, in runs of as many files and with as many
// runs in flight as the dialog.
const readsAlone = (app, paths) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
     const paths = arguments[0];
     let next = 0;
     const t0 = performance.now();
     const reader = async () => {
       while (next < paths.length) {
         const run = paths.slice(next, (next += 16));
         await window.__TINDRAVEL_IPC__.invoke("fs_read_files_capped", { paths: run, maxBytes: 524288 });
       }
     };
     Promise.all(Array.from({ length: 8 }, reader)).then(() => done(performance.now() - t0));`,
    [paths],
  );

const closeDialog = (app) =>
  app.exec(`document.querySelector('input[aria-label="Find in files"]').dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))`);

function timed(command, args) {
  const t0 = performance.now();
  const result = spawnSync(command, args, { encoding: "utf8", maxBuffer: 1 << 26 });
  const ms = performance.now() - t0;
  const total = result.stdout
    .split("\n")
    .filter(Boolean)
    .reduce((sum, line) => sum + Number(line.slice(line.lastIndexOf(":") + 1)), 0);
  return { ms, total };
}

const root = workspace();
const app = await startApp();
try {
  await openWorkspace(app, root);
  const opened = [];
  const keys = new Map();
  let summary = "";
  for (let run = 0; run < RUNS; run++) {
    const result = await openToCount(app);
    opened.push(result.ms);
    summary = result.summary;
    // The query typed again letter by letter over the indexed texts, then another one, each with
    // its first letter over the whole box selected.
    for (const word of [QUERY, FRESH]) {
      await app.pressChord(["\uE009", "a"]);
      for (let n = 1; n <= word.length; n++) {
        const prefix = word.slice(0, n);
        keys.set(prefix, [...(keys.get(prefix) ?? []), await keystroke(app, word[n - 1])]);
      }
      const typed = await app.exec(`return document.querySelector('input[aria-label="Find in files"]').value`);
      if (typed !== word) throw new Error(`the keys typed "${typed}", not "${word}"`);
    }
    await closeDialog(app);
    await app.waitFor(() => app.exec(`return !document.querySelector('input[aria-label="Find in files"]')`), 10000, "the closed dialog");
  }
  const paths = [];
  for (let f = 0; f < FOLDERS; f++) for (let i = 0; i < PER_FOLDER; i++) paths.push(join(root, `folder-${String(f).padStart(2, "0")}`, `note-${i}.md`));
  const reads = [];
  for (let run = 0; run < RUNS; run++) reads.push(await readsAlone(app, paths));
  const rg = [];
  const grep = [];
  let rgTotal = 0;
  let grepTotal = 0;
  for (let run = 0; run < RUNS; run++) {
    const r = timed("rg", ["-c", "-i", "--no-messages", QUERY, root]);
    const g = timed("grep", ["-rci", QUERY, root]);
    rg.push(r.ms);
    grep.push(g.ms);
    rgTotal = r.total;
    grepTotal = g.total;
  }
  const files = FOLDERS * PER_FOLDER;
  console.log(`workspace: ${files} files, ${((files * FILE_BYTES) / 1e6).toFixed(0)} MB of text; query "${QUERY}", then "${FRESH}", case ignored`);
  console.log(`dialog open to full count: ${median(opened).toFixed(0)} ms (goal < 2000 ms), "${summary}"`);
  console.log(`the same ${files} reads of the host alone, from the page: ${median(reads).toFixed(0)} ms`);
  for (const [prefix, steps] of keys) {
    const searched = median(steps.map((step) => step.sync));
    const painted = median(steps.map((step) => step.ms));
    console.log(`keystroke "${prefix}": handled in ${searched.toFixed(0)} ms, its answer painted after ${painted.toFixed(0)} ms (goal < 50 ms)`);
  }
  console.log(`rg -c -i: ${median(rg).toFixed(0)} ms (${rgTotal} matching lines); grep -rci: ${median(grep).toFixed(0)} ms (${grepTotal} matching lines)`);
} finally {
  await app.close();
  rmSync(root, { recursive: true, force: true });
}
process.exit(0);
