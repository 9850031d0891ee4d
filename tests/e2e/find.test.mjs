import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, startIn, typeAt } from "./workspacePage.mjs";

const CTRL = "\uE009";
const SHIFT = "\uE008";
const DOWN = "\uE015";
const ENTER = "\uE007";
const CAP = 524288;

let app;
let ws;


const focused = (selector) => app.exec("return document.activeElement === document.querySelector(arguments[0])", [selector]);
const textOf = (selector) => app.exec("return document.querySelector(arguments[0])?.textContent ?? null", [selector]);
const typeKeys = (text) => app.pressKeys([...text]);

before(async () => {
  ws = folderWith("tv-find-", {
    "cats.md": "cat cat cat\n",
    "b.txt": "zebra one\nzebra two\n",
    "draft.md": "plain words\n",
    "pic.png": "zebra",
    "big.txt": `zebra ${"x".repeat(CAP + 1 - 6)}`,
    "walrus.txt": Array.from({ length: 300 }, (_, i) => `walrus ${i + 1}`).join("\n"),
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("the find bar counts the matches and replaces them all", async () => {
  await openFile(app, "cats.md");
  await app.exec(`document.querySelector(".rich-editor-content").focus()`);
  await app.pressChord([CTRL, "f"]);
  await app.waitFor(() => focused(".tl-find-bar input"), 10000, "the find box");
  await typeKeys("cat");
  await app.waitFor(async () => (await textOf(".tl-find-counter")) === "1 of 3", 10000, "the count");
  await app.exec(`document.querySelector('[aria-label="Toggle replace"]').click()`);
  await app.exec(`document.querySelector('input[placeholder="Replace..."]').focus()`);
  await typeKeys("dog");
  await clickButton(app, "All");
  await app.waitFor(async () => (await textOf(".rich-editor-content")) === "dog dog dog", 10000, "the replaced text");
  await app.waitFor(async () => (await textOf(".tl-find-counter")) === "No matches", 10000, "the new count");
  await clickButton(app, "Save");
  await app.waitFor(() => readFileSync(join(ws, "cats.md"), "utf8").trimEnd() === "dog dog dog", 10000, "the saved file");
});

// Each control of the find bar: whether a click at its centre reaches it, and whether it lies
// inside the bar (not drawn over the panel beside the editor).
const findBarControls = () =>
  app.exec(`const bar = document.querySelector(".tl-find-bar").getBoundingClientRect();
    return [...document.querySelectorAll(".tl-find-bar button, .tl-find-bar input")].map((control) => {
      const r = control.getBoundingClientRect();
      const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      return {
        name: control.getAttribute("aria-label") || control.title || control.textContent.trim(),
        reached: hit !== null && control.contains(hit),
        inside: r.width > 0 && r.left >= bar.left - 0.5 && r.right <= bar.right + 0.5 && r.top >= bar.top - 0.5 && r.bottom <= bar.bottom + 0.5,
      };
    });`);

test("at 1100x750 and 800x600, beside the contents panel, every find bar control is reached at its centre inside the bar", async () => {
  const rect = await app.windowRect();
  await openFile(app, "cats.md");
  await app.exec(`document.querySelector(".rich-editor-content").focus()`);
  if (!(await app.exec(`return document.querySelector(".tl-find-bar") !== null`))) await app.pressChord([CTRL, "f"]);
  await app.waitFor(() => app.exec(`return document.querySelector(".tl-find-bar") !== null`), 10000, "the find bar");
  if (!(await app.exec(`return document.querySelector('input[placeholder="Replace..."]') !== null`))) await app.exec(`document.querySelector('[aria-label="Toggle replace"]').click()`);
  await app.waitFor(() => app.exec(`return document.querySelector('input[placeholder="Replace..."]') !== null`), 10000, "the replace row");
  try {
    for (const [width, height] of [[1100, 750], [800, 600]]) {
      await app.setWindowRect({ width, height });
      await app.waitFor(() => app.exec("return window.innerWidth === arguments[0] && window.innerHeight === arguments[1]", [width, height]), 15000, `${width}x${height}`);
      assert.ok(await app.exec(`return [...document.querySelectorAll(".tl-shelf-head")].some((head) => head.textContent === "Contents")`), "the contents panel is open");
      const controls = await findBarControls();
      assert.equal(controls.length, 10);
      assert.deepEqual(controls.filter((control) => !control.reached || !control.inside), [], `${width}x${height}`);
    }
  } finally {
    await app.setWindowRect(rect);
  }
});

test("find in files searches unsaved tabs and text files, and opens a match selected", async () => {
  await openFile(app, "draft.md");
  await typeAt(app, ".rich-editor-content", "start", "zebra ");
  await app.pressChord([CTRL, SHIFT, "f"]);
  await app.waitFor(() => focused('input[aria-label="Find in files"]'), 15000, "the find-in-files box");
  await typeKeys("zebra");
  await app.waitFor(async () => (await textOf(".tl-find-summary")) === "3 matches in 2 files", 15000, "the count");
  // b.txt comes first in the tree: its second match.
  await app.pressKeys([DOWN, ENTER]);
  await app.waitFor(
    () =>
      app.exec(
        `const selection = document.getSelection();
         const editor = document.querySelector(".rich-editor-content");
         if (document.activeElement !== editor || selection.rangeCount === 0) return false;
         const range = selection.getRangeAt(0);
         const before = document.createRange();
         before.setStart(editor, 0);
         before.setEnd(range.startContainer, range.startOffset);
         return range.toString() === "zebra" && before.toString() === "zebra one";`,
      ),
    15000,
    "the selected match in b.txt",
  );
  assert.equal(await app.exec(`return document.querySelector('[role="dialog"][aria-label="Find in files"]')`), null);
});

test("find in files draws the matches scrolled into view of a long list", async () => {
  await app.pressChord([CTRL, SHIFT, "f"]);
  await app.waitFor(() => focused('input[aria-label="Find in files"]'), 15000, "the find-in-files box");
  await typeKeys("walrus");
  await app.waitFor(async () => (await textOf(".tl-find-summary")) === "300 matches in 1 file", 15000, "the count");
  // Only the rows in sight are drawn: scrolled halfway, line 155 must be there.
  const list = `document.querySelector('[aria-label="Find in files"] [role="listbox"]')`;
  await app.exec(`const list = ${list}; list.scrollTop = list.scrollHeight / 2;`);
  const shown = () =>
    app.exec(
      `const list = ${list}.getBoundingClientRect();
       return [...${list}.querySelectorAll('[role="option"]')]
         .filter((row) => { const box = row.getBoundingClientRect(); return box.top >= list.top && box.bottom <= list.bottom; })
         .map((row) => row.textContent);`,
    );
  await app.waitFor(async () => (await shown()).includes("155:1walrus 155"), 15000, "line 155 in view");
  const rows = await shown();
  assert.ok(rows.length > 5, `rows in view: ${rows.join(", ")}`);
  await app.pressKeys(["\uE00C"]);
  await app.waitFor(() => app.exec(`return !document.querySelector('[role="dialog"][aria-label="Find in files"]')`), 15000, "the closed dialog");
});
