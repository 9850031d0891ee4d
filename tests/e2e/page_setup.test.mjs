// A rich document file's own page and typography values: applied when it opens, kept across a
// tab switch, and written back as they were. Its margins leave no text height on the paper.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, startIn, typeAt } from "./workspacePage.mjs";

const WAIT = 20000;
let app;
let ws;

const paragraphs = Array.from({ length: 30 }, (_, i) => ({ type: "paragraph", content: [{ type: "text", text: `Paragraph ${i} of the tall-margin file.` }] }));
const OWN = {
  tindravel: 3,
  title: "Tall",
  docMode: "doc",
  pageSize: "letter",
  margins: { top: 6, bottom: 6, left: 1, right: 1 },
  typography: { noteFontSize: 20, lineHeight: null },
  reviewer: "kept as it was",
  content: { type: "doc", content: paragraphs },
};

const saved = () => JSON.parse(readFileSync(join(ws, "tall.tgd"), "utf8"));

// What the document shows: text padding (margins), text size, and the pages drawn.
const shown = () =>
  app.exec(`
    const text = document.querySelector(".tl-doc-text");
    const editor = document.querySelector(".rich-editor-content");
    return {
      top: text?.style.paddingTop,
      bottom: text?.style.paddingBottom,
      fontSize: editor?.style.fontSize,
      sheets: document.querySelectorAll(".tl-doc-sheet").length,
    };`);

before(async () => {
  ws = folderWith("tv-page-setup-", {
    "tall.tgd": JSON.stringify(OWN, null, 2),
    "other.md": "Another file.",
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a document whose margins leave no text height opens with its pages drawn and answers", async () => {
  await openFile(app, "tall.tgd", ".tl-doc-stage .rich-editor-content p");
  // Each page keeps one inch of text between its shrunk margins, so the text runs over many pages.
  await app.waitFor(async () => (await shown()).sheets > 3, WAIT, "the pages");
  const { sheets: _sheets, ...look } = await shown();
  assert.deepEqual(look, { top: "480px", bottom: "480px", fontSize: "20px" });

  await typeAt(app, ".rich-editor-content", "start", "Typed ");
  await app.waitFor(
    () => app.exec(`return document.querySelector(".rich-editor-content p").textContent.startsWith("Typed Paragraph 0")`),
    WAIT,
    "the typed text",
  );
});

test("its own values survive a tab switch and are saved as they were", async () => {
  await openFile(app, "other.md");
  await openFile(app, "tall.tgd", ".tl-doc-stage .rich-editor-content p");
  await app.waitFor(async () => (await shown()).top === "480px", WAIT, "the file's margins after the switch");
  assert.equal((await shown()).fontSize, "20px");

  await clickButton(app, "Save");
  await app.waitFor(() => saved().content.content[0].content[0].text.startsWith("Typed "), WAIT, "the saved file");
  const file = saved();
  assert.deepEqual(file.margins, OWN.margins);
  assert.deepEqual(file.typography, OWN.typography);
  assert.equal(file.reviewer, OWN.reviewer);
  assert.equal(file.pageSize, "letter");
  assert.equal(file.docMode, "doc");
});
