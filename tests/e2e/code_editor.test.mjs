import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, clickRow, closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

let app;
let ws;

// A 256 KiB script of short lines with CR LF ends and a few letters beyond ASCII.
const LINES = [];
for (let i = 0, size = 0; size < 256 * 1024; i++) {
  const line = i % 30 === 0 ? "" : `const value${i} = compute(${i}) + 1; // café ${i}`;
  LINES.push(line);
  size += Buffer.byteLength(line) + 2;
}
const ORIGINAL = LINES.join("\r\n") + "\r\n";
// The first line of the code tab shown (the other code tabs stay mounted, hidden).
const SHOWN_LINE = `[...document.querySelectorAll(".workspace-editor .cm-line")].find((line) => line.offsetParent !== null)`;
// One line far wider than the view.
const LONG = `const line = "${"x".repeat(300)}";`;
const bytes = (name = "big.js") => readFileSync(join(ws, name));
const CUT = LINES.slice(1, 40).join("\n") + "\n";

before(async () => {
  ws = folderWith("tv-code-editor-", {
    "big.js": ORIGINAL,
    "wide.js": `${LONG}\nnext();\n`,
    "widening.js": `first();\n${LONG}\nlast();\n`,
    "cut.js": CUT,
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a 256 KiB code file is typed in with real keys, saved and read back byte for byte", async () => {
  await openFile(app, "big.js", ".workspace-editor .cm-line");
  assert.equal(await app.exec(`return document.querySelector(".workspace-code-select").value`), "javascript");
  // The fifth line, clicked at its start.
  const line = await app.exec(
    `const line = document.querySelectorAll(".workspace-editor .cm-line")[4];
     const box = line.getBoundingClientRect();
     return { text: line.textContent, x: Math.ceil(box.left) + 1, y: Math.round(box.top + box.height / 2) };`,
  );
  assert.equal(line.text, LINES[4]);
  await app.clickAt(line.x, line.y);
  await app.pressKeys(["a", "b", "\uE007", "c"]);
  // The end of the file, far past the lines drawn.
  await app.pressChord(["\uE009", "\uE010"]);
  await app.pressKeys(["/", "/", " ", "e", "n", "d"]);
  await app.waitFor(() => app.exec(`return !!document.querySelector(".workspace-editor .cm-content")?.textContent.includes("// end")`), 10000, "the typed end");
  await clickButton(app, "Save");
  const expected = [...LINES.slice(0, 4), "ab", `c${LINES[4]}`, ...LINES.slice(5)].join("\r\n") + "\r\n// end";
  await app.waitFor(() => bytes().equals(Buffer.from(expected)), 10000, "the saved file");
  // Undo takes the last words back out.
  await app.pressChord(["\uE009", "z"]);
  await clickButton(app, "Save");
  await app.waitFor(() => !bytes().toString().includes("// end") && bytes().toString().includes("\r\nab\r\nc"), 10000, "the file saved after undo");
});

test("everything selected and cut with the keys, then undone, comes back on screen and in the saved file", async () => {
  await openFile(app, "cut.js", ".workspace-editor .cm-line");
  const shownText = `return [...document.querySelectorAll(".workspace-editor .cm-content")].find((c) => c.offsetParent !== null).textContent`;
  await app.waitFor(() => app.exec(`${shownText}.startsWith(arguments[0])`, [LINES[1]]), 10000, "the file's text");
  await app.clickAt(...(await app.exec(`const box = ${SHOWN_LINE}.getBoundingClientRect(); return [Math.ceil(box.left) + 1, Math.round(box.top + box.height / 2)]`)));
  await app.pressChord(["\uE009", "a"]);
  await app.pressChord(["\uE009", "x"]);
  await app.waitFor(() => app.exec(`${shownText} === ""`), 10000, "the text cut");
  await app.pressChord(["\uE009", "z"]);
  await app.waitFor(() => app.exec(`${shownText}.startsWith(arguments[0])`, [LINES[1]]), 10000, "the text back");
  await app.pressChord(["\uE009", "\uE011"]);
  await app.pressKeys(["!"]);
  await clickButton(app, "Save");
  await app.waitFor(() => bytes("cut.js").toString() === `!${CUT}`, 10000, "the saved file");
  assert.equal(await app.exec(`return [...document.querySelectorAll(".workspace-code-select")].find((picker) => picker.offsetParent !== null).value`), "javascript");
});

test("End on a line wider than the view goes to the line's end, and the line is scrolled to, not wrapped", async () => {
  await openFile(app, "wide.js", ".workspace-editor .cm-line");
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}?.textContent === arguments[0]`, [LONG]), 10000, "the wide file's text");
  const start = await app.exec(
    `const box = ${SHOWN_LINE}.getBoundingClientRect();
     return { x: Math.ceil(box.left) + 1, y: Math.round(box.top + box.height / 2), height: box.height };`,
  );
  await app.clickAt(start.x, start.y);
  await app.pressKeys(["\uE010", "!"]);
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}.textContent === arguments[0]`, [`${LONG}!`]), 10000, "the key at the line's end");
  const after = await app.exec(
    `const line = ${SHOWN_LINE};
     return { height: line.getBoundingClientRect().height, scrolled: line.closest(".cm-scroller").scrollLeft };`,
  );
  assert.equal(after.height, start.height);
  assert.ok(after.scrolled > 0, "the view scrolled to the caret");
});

// The shown code view's text column and how far its drawn lines' text reaches, from its left edge.
const COLUMN = `const content = [...document.querySelectorAll(".workspace-editor .cm-content")].find((c) => c.offsetParent !== null);
  const left = content.getBoundingClientRect().left;
  let reach = 0;
  for (const line of content.querySelectorAll(".cm-line")) {
    const range = document.createRange();
    range.selectNodeContents(line);
    for (const rect of range.getClientRects()) reach = Math.max(reach, rect.right - left);
  }
  return { width: content.getBoundingClientRect().width, reach, view: content.closest(".cm-scroller").clientWidth };`;

test("the code's text column holds its widest line: it grows as typing widens it, not at every key, and fits again once the line is gone", async () => {
  await openFile(app, "widening.js", ".workspace-editor .cm-line");
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}?.textContent === "first();"`), 10000, "the file's text");
  const column = () => app.exec(COLUMN);
  const holds = async () => {
    const now = await column();
    return now.width >= now.reach && now;
  };
  const opened = await app.waitFor(holds, 10000, "the column as wide as its long line");
  assert.ok(opened.width > opened.view, "the long line is wider than the view");
  // Twenty keys at the long line's end, the column's width changes counted as frames show them.
  await app.exec(
    `window.__columnWidths = [];
     const content = [...document.querySelectorAll(".workspace-editor .cm-content")].find((c) => c.offsetParent !== null);
     new ResizeObserver((entries) => window.__columnWidths.push(entries[0].contentRect.width)).observe(content);`,
  );
  const long = await app.exec(
    `const box = ${SHOWN_LINE}.nextElementSibling.getBoundingClientRect();
     return { x: Math.ceil(box.left) + 1, y: Math.round(box.top + box.height / 2) };`,
  );
  await app.clickAt(long.x, long.y);
  const keys = "abcdefghijklmnopqrst";
  await app.pressKeys(["\uE010", ...keys]);
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}?.nextElementSibling?.textContent.endsWith(arguments[0])`, [keys]), 10000, "the keys typed");
  const typed = await app.waitFor(holds, 10000, "the column holding the typed keys");
  assert.ok(typed.width > opened.width);
  const widths = await app.exec(`return window.__columnWidths.slice(1)`);
  // One change to grow, perhaps one more to fit if the keys paused: never one per key.
  assert.ok(widths.length <= 3, `the column's width changed ${widths.length} times over ${keys.length} keys`);
  // The long line taken out: once typing pauses the column is no wider than the view.
  await app.pressChord(["\uE008", "\uE011"]);
  await app.pressKeys(["\uE003"]);
  await app.waitFor(async () => {
    const now = await column();
    return now.width <= now.view;
  }, 10000, "the column fitted to the short lines");
});

test("a code file renamed while open keeps its editor: undo takes back an edit made before the rename", async () => {
  await openFile(app, "widening.js", ".workspace-editor .cm-line");
  const first = await app.exec(`const box = ${SHOWN_LINE}.getBoundingClientRect(); return { x: Math.ceil(box.left) + 1, y: Math.round(box.top + box.height / 2) };`);
  await app.clickAt(first.x, first.y);
  await app.pressKeys(["z"]);
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}.textContent === "zfirst();"`), 10000, "the typed key");
  await app.exec(`${SHOWN_LINE}.closest(".workspace-editor").keptThroughRename = true; window.prompt = () => "renamed.js";`);
  await clickRow(app, "widening.js", "rename");
  await app.waitFor(() => app.exec(`return document.querySelector(".editor-tab.is-active")?.textContent === "renamed.js✕"`), 10000, "the renamed tab");
  assert.equal(await app.exec(`return ${SHOWN_LINE}.closest(".workspace-editor").keptThroughRename === true`), true);
  await app.pressChord(["\uE009", "z"]);
  await app.waitFor(() => app.exec(`return ${SHOWN_LINE}.textContent === "first();"`), 10000, "the edit taken back");
});
