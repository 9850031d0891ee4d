import assert from "node:assert/strict";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";
import { clickButton, openFile, openWorkspace, withDocumentStore } from "./workspacePage.mjs";

const SHIFT = "\uE008";
const RIGHT = "\uE014";

let app;
let ws;

const richFile = (...content) =>
  JSON.stringify({ tindravel: 3, format: "rich", contentType: "tindravel", docMode: "note", content: { type: "doc", content: [{ type: "paragraph", content }] } }, null, 2);
const text = (value, marks) => ({ type: "text", text: value, ...(marks ? { marks } : {}) });
const deletion = (editId) => [{ type: "suggestedEditMark", attrs: { editId, editType: "delete", editAuthor: "Ann" } }];

const savedDoc = (name) => JSON.parse(readFileSync(join(ws, name), "utf8")).content;

const commentSpans = () =>
  app.exec(
    `return [...document.querySelectorAll(".rich-editor-content span[data-comment-id]")].map((span) => ({
       id: span.dataset.commentId, text: span.textContent, className: span.className, background: getComputedStyle(span).backgroundColor }));`,
  );

// A real click in the middle of the panel's button for the card of `editId`.
async function clickCardButton(editId, label) {
  const at = await app.exec(
    `const card = document.querySelector('aside[aria-label="Suggested Edits"] [data-edit-id="' + arguments[0] + '"]');
     const button = [...card.querySelectorAll("button")].find((b) => b.textContent === arguments[1]);
     const box = button.getBoundingClientRect();
     return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
    [editId, label],
  );
  await app.clickAt(at.x, at.y);
}

before(async () => {
  ws = tempDir("tv-review-");
  writeFileSync(join(ws, "notes.tgd"), richFile(text("Alpha beta gamma")));
  writeFileSync(join(ws, "other.md"), "Other file\n");
  writeFileSync(join(ws, "edits.tgd"), richFile(text("Keep "), text("cut me", deletion("d1")), text(" and "), text("drop me", deletion("d2")), text(" end")));
  app = await startApp();
  await openWorkspace(app, ws);
});

after(async () => {
  await app?.close();
  if (ws) rmSync(ws, { recursive: true, force: true });
});

test("a comment on a word keeps its text through a tab switch, in the saved file and when opened again", async () => {
  await openFile(app, "notes.tgd");
  // The caret before "beta", then four characters taken with Shift+Right through the window's input.
  await app.exec(
    `const paragraph = document.querySelector(".rich-editor-content p");
     paragraph.closest("[contenteditable]").focus();
     document.getSelection().collapse(paragraph.firstChild, 6);`,
  );
  for (let i = 0; i < 4; i++) await app.pressChord([SHIFT, RIGHT]);
  await app.waitFor(() => app.exec(`return document.getSelection().toString() === "beta"`), 10000, "the selected word");
  await app.exec(`window.prompt = () => "Looks good"; window.dispatchEvent(new CustomEvent("tindravel:add-comment"));`);
  await app.waitFor(async () => (await commentSpans()).length === 1, 10000, "the comment highlight");
  const [{ id }] = await commentSpans();
  assert.match(id, /^comment-\d+-[0-9a-z]{6}$/);

  await openFile(app, "other.md");
  await openFile(app, "notes.tgd", ".rich-editor-content span[data-comment-id]");
  const records = await withDocumentStore(app, `return store.getState().tabs.find((tab) => tab.id.endsWith("/notes.tgd"))?.comments ?? null;`);
  assert.deepEqual(
    records.map((record) => [record.id, record.text, record.author]),
    [[id, "Looks good", "Author"]],
  );

  await clickButton(app, "Save");
  await app.waitFor(() => readFileSync(join(ws, "notes.tgd"), "utf8").includes(id), 10000, "the saved file");
  const marked = savedDoc("notes.tgd").content[0].content.find((node) => node.marks);
  assert.equal(marked.text, "beta");
  assert.deepEqual(marked.marks[0].type, "commentMark");
  assert.deepEqual([marked.marks[0].attrs.commentId, marked.marks[0].attrs.text], [id, "Looks good"]);

  await openWorkspace(app, ws);
  await openFile(app, "notes.tgd", ".rich-editor-content span[data-comment-id]");
  assert.deepEqual(await commentSpans(), [{ id, text: "beta", className: "comment-highlight", background: "rgba(250, 204, 21, 0.35)" }]);
});

test("in the suggestions panel, Reject keeps a suggested deletion's text unstruck and Accept removes it", async () => {
  await openFile(app, "edits.tgd", ".rich-editor-content .suggested-delete");
  await withDocumentStore(app, `if (!store.getState().showSuggestingPanel) store.getState().toggleSuggestingPanel();`);
  await app.waitFor(
    () => app.exec(`return document.querySelectorAll('aside[aria-label="Suggested Edits"] [data-edit-id]').length === 2`),
    10000,
    "the panel's two cards",
  );

  await clickCardButton("d1", "Reject");
  await app.waitFor(() => app.exec(`return !document.querySelector('.rich-editor-content [data-edit-id="d1"]')`), 10000, "the rejected deletion");
  await clickCardButton("d2", "Accept");
  await app.waitFor(() => app.exec(`return !document.querySelector('.rich-editor-content [data-edit-id="d2"]')`), 10000, "the accepted deletion");

  const shown = await app.exec(
    `const paragraph = document.querySelector(".rich-editor-content p");
     const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
     const struck = [];
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       if (getComputedStyle(node.parentElement).textDecorationLine.includes("line-through")) struck.push(node.textContent);
     }
     return { text: paragraph.textContent, struck, cards: document.querySelectorAll('aside[aria-label="Suggested Edits"] [data-edit-id]').length };`,
  );
  assert.deepEqual(shown, { text: "Keep cut me and  end", struck: [], cards: 0 });

  await clickButton(app, "Save");
  await app.waitFor(() => !readFileSync(join(ws, "edits.tgd"), "utf8").includes("drop me"), 10000, "the saved file");
  assert.deepEqual(savedDoc("edits.tgd").content[0].content, [text("Keep cut me and  end")]);
});
