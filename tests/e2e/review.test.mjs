import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, openWorkspace, startIn, withDocumentStore } from "./workspacePage.mjs";

const SHIFT = "\uE008";
const RIGHT = "\uE014";
const BACKSPACE = "\uE003";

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

// Comments `word` in the open file's first paragraph, which has no comment yet: the caret before
// it, then its characters taken with Shift+Right through the window's input. Answers the comment's id.
async function commentOn(word, comment) {
  await app.exec(
    `const paragraph = document.querySelector(".rich-editor-content p");
     paragraph.closest("[contenteditable]").focus();
     document.getSelection().collapse(paragraph.firstChild, paragraph.textContent.indexOf(arguments[0]));`,
    [word],
  );
  for (let i = 0; i < word.length; i++) await app.pressChord([SHIFT, RIGHT]);
  await app.waitFor(() => app.exec(`return document.getSelection().toString() === arguments[0]`, [word]), 10000, "the selected word");
  await app.exec(`window.prompt = () => arguments[0]; window.dispatchEvent(new CustomEvent("tindravel:add-comment"));`, [comment]);
  await app.waitFor(async () => (await commentSpans()).length === 1, 10000, "the comment highlight");
  const [{ id }] = await commentSpans();
  return id;
}

// A real click in the middle of the element that the script `find` answers (given `args`),
// scrolled into view first.
async function clickFound(find, args) {
  const at = await app.exec(
    `const element = (function () { ${find} }).apply(null, arguments);
     element.scrollIntoView({ block: "nearest", inline: "nearest" });
     const box = element.getBoundingClientRect();
     return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
    args,
  );
  await app.clickAt(at.x, at.y);
}

// The button `label` of the first element of `selector` whose text includes `text`.
const clickButtonIn = (selector, text, label) =>
  clickFound(
    `const card = [...document.querySelectorAll(arguments[0])].find((c) => c.textContent.includes(arguments[1]));
     return [...card.querySelectorAll("button")].find((b) => b.textContent === arguments[2]);`,
    [selector, text, label],
  );

// The panel's button for the card of `editId`.
const clickCardButton = (editId, label) => clickButtonIn(`aside[aria-label="Suggested Edits"] [data-edit-id="${editId}"]`, "", label);

before(async () => {
  ws = folderWith("tv-review-", {
    "notes.tgd": richFile(text("Alpha beta gamma")),
    "other.md": "Other file\n",
    "path.tgd": richFile(text("The quick brown fox")),
    "discuss.tgd": richFile(text("Read this sentence twice")),
    "edits.tgd": richFile(text("Keep "), text("cut me", deletion("d1")), text(" and "), text("drop me", deletion("d2")), text(" end")),
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a comment on a word keeps its text through a tab switch, in the saved file and when opened again", async () => {
  await openFile(app, "notes.tgd");
  const id = await commentOn("beta", "Looks good");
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

test("in suggesting mode a typed word and a deleted word become suggestions, resolved from the track-changes panel", async () => {
  await openFile(app, "path.tgd");
  await clickFound(`return document.querySelector('.tl-ruler [title="Toggle Suggesting Mode"]');`, []);
  const panel = 'aside[aria-label="Track Changes"]';
  await app.waitFor(() => app.exec(`return !!document.querySelector(arguments[0])`, [panel]), 10000, "the track-changes panel");
  // At the window's default size the note's margin rail gives its room to the text beside the panel.
  assert.equal(await app.exec(`return getComputedStyle(document.querySelector(".tl-manuscript-rail")).display`), "none");

  // The caret at an offset of the paragraph's text, then real keys through the window's input.
  const caretAt = (offset) =>
    app.exec(
      `const paragraph = document.querySelector(".rich-editor-content p");
       paragraph.closest("[contenteditable]").focus();
       const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
       let left = arguments[0];
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         if (left <= node.length) return document.getSelection().collapse(node, left);
         left -= node.length;
       }`,
      [offset],
    );
  await caretAt(4);
  await app.pressKeys([..."very "]);
  await caretAt("The very quick brown ".length);
  await app.pressKeys(Array(6).fill(BACKSPACE));

  const shown = () =>
    app.exec(
      `const content = document.querySelector(".rich-editor-content");
       const rows = [...document.querySelectorAll(arguments[0] + " .tl-tracked-change")];
       return {
         text: content.querySelector("p").textContent,
         inserted: [...content.querySelectorAll(".suggested-insert")].map((span) => span.textContent),
         struck: [...content.querySelectorAll(".suggested-delete")]
           .filter((span) => getComputedStyle(span).textDecorationLine.includes("line-through"))
           .map((span) => span.textContent),
         rows: rows.map((row) => [row.querySelector("span").textContent, row.querySelector("p").textContent]),
       };`,
      [panel],
    );
  await app.waitFor(async () => (await shown()).rows.length === 2, 10000, "two tracked changes");
  assert.deepEqual(await shown(), {
    text: "The very quick brown fox",
    inserted: ["very "],
    struck: ["brown "],
    rows: [
      ["INSERT", "very "],
      ["DELETE", "brown "],
    ],
  });

  const row = `${panel} .tl-tracked-change`;
  await clickButtonIn(row, "INSERT", "Accept");
  await app.waitFor(async () => (await shown()).rows.length === 1, 10000, "the accepted insertion");
  await clickButtonIn(row, "DELETE", "Reject");
  await app.waitFor(async () => (await shown()).rows.length === 0, 10000, "the rejected deletion");
  assert.deepEqual(await shown(), { text: "The very quick brown fox", inserted: [], struck: [], rows: [] });
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent.includes("No changes tracked")`, [panel]), true);
});

test("comments sidebar: a highlight's click shows its card, which takes a reply, resolves, reopens and deletes", async () => {
  await openFile(app, "discuss.tgd");
  await withDocumentStore(app, `if (store.getState().showSuggestingPanel) store.getState().toggleSuggestingPanel();`);
  const id = await commentOn("sentence", "Needs a <b>source</b>");
  const card = `aside[aria-label="Comments"] [data-comment-card="${id}"]`;
  const cardShown = (script) => app.exec(`const card = document.querySelector(arguments[0]); return card ? (${script}) : null;`, [card]);

  // Closed, then opened again by a click on the highlight, with the card focused.
  await app.waitFor(() => cardShown("true"), 10000, "the card of the new comment");
  await clickButtonIn('aside[aria-label="Comments"]', "", "×");
  await app.waitFor(() => app.exec(`return !document.querySelector('aside[aria-label="Comments"]')`), 10000, "the closed sidebar");
  const highlight = await app.exec(
    `const box = document.querySelector(".rich-editor-content span[data-comment-id]").getClientRects()[0];
     return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
  );
  await app.clickAt(highlight.x, highlight.y);
  await app.waitFor(() => cardShown(`card.getAttribute("aria-current") === "true"`), 10000, "the focused card");
  assert.deepEqual(
    await cardShown(`({ quote: card.querySelector("blockquote").textContent, text: card.querySelector(".tl-comment-text").textContent, markup: card.querySelectorAll("b").length })`),
    { quote: "sentence", text: "Needs a <b>source</b>", markup: 0 },
  );

  // A click on the card's text puts the caret at the commented word.
  const caret = `const editor = document.querySelector(".rich-editor-content p").closest("[contenteditable]").editor;`;
  await app.exec(`${caret} editor.commands.setTextSelection(1);`);
  const cardText = await cardShown(`(() => { const box = card.querySelector(".tl-comment-text").getBoundingClientRect(); return { x: box.left + 4, y: box.top + box.height / 2 }; })()`);
  await app.clickAt(cardText.x, cardText.y);
  await app.waitFor(() => app.exec(`${caret} return editor.state.selection.from === 11;`), 10000, "the caret at the commented word");

  await clickButtonIn(card, "", "Reply");
  await app.waitFor(() => app.exec(`return document.activeElement?.getAttribute("aria-label") === "Reply"`), 10000, "the reply box");
  await app.pressKeys([..."Found one", "\uE007"]);
  await app.waitFor(() => cardShown(`card.querySelector(".tl-comment-reply")?.textContent.endsWith("Found one")`), 10000, "the reply");

  await clickButton(app, "Save");
  await app.waitFor(() => readFileSync(join(ws, "discuss.tgd"), "utf8").includes("Found one"), 10000, "the saved reply");
  const [attrs] = savedDoc("discuss.tgd").content[0].content.filter((node) => node.marks).map((node) => node.marks[0].attrs);
  assert.deepEqual([attrs.commentId, attrs.text, attrs.replies.map((reply) => [reply.text, reply.author])], [id, "Needs a <b>source</b>", [["Found one", "Author"]]]);

  await clickButtonIn(card, "", "Resolve");
  await app.waitFor(() => cardShown(`[...card.querySelectorAll("button")].map((b) => b.textContent).join() === "Reopen"`), 10000, "the folded card");
  await clickButtonIn(card, "", "Reopen");
  await clickButtonIn(card, "", "Delete");
  await app.waitFor(async () => (await commentSpans()).length === 0 && (await cardShown("true")) === null, 10000, "the deleted comment");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content p").textContent`), "Read this sentence twice");
});
