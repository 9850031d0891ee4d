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
