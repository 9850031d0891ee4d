import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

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
const bytes = () => readFileSync(join(ws, "big.js"));

before(async () => {
  ws = folderWith("tv-code-editor-", {
    "big.js": ORIGINAL,
    "wide.js": `${LONG}\nnext();\n`,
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
