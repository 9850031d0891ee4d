// What files hold reaches the editor as what it is: style values only in their own shape, fonts
// as CSS reads them, content the editor cannot show held read-only, Markdown and plain text
// written back as they were typed, and absurd page values held to the page setup's ranges.
import assert from "node:assert/strict";
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, startIn, typeAt } from "./workspacePage.mjs";

const WAIT = 20000;
let app;
let ws;

const text = (name) => readFileSync(join(ws, name), "utf8");
const stamp = (name) => {
  const { ino, mtimeNs } = statSync(join(ws, name), { bigint: true });
  return `${ino}:${mtimeNs}`;
};
const paragraph = (words, marks) => ({ type: "paragraph", content: [{ type: "text", text: words, ...(marks ? { marks } : {}) }] });
const richFile = (members, content) => JSON.stringify({ tindravel: 3, format: "rich", ...members, content: { type: "doc", content } }, null, 2);

const OVERLAY = "position:fixed; inset:0; display:block; z-index:2147483647; background:#c00";
const FILES = {
  "overlay.tgd": richFile({ typography: { noteFontFamily: `serif; ${OVERLAY}` } }, [
    {
      type: "table",
      content: [{ type: "tableRow", content: [{ type: "tableCell", attrs: { textAlign: `left; ${OVERLAY}` }, content: [paragraph("cell")] }] }],
    },
    paragraph("After the table."),
  ]),
  "future.tgd": richFile({}, [paragraph("First."), { type: "futureWidget", attrs: { size: 3 } }, paragraph("Last.")]),
  "fonts.tgd": richFile({ docMode: "doc", headerFooter: { headerText: "Running head" } }, [
    paragraph("Serif word", [{ type: "textStyle", attrs: { fontFamily: "Source Serif 4, Georgia, serif" } }]),
  ]),
  "absurd.tgd": richFile(
    {
      docMode: "doc",
      margins: { top: 1e308, bottom: -1e308, left: 1e308, right: -1 },
      headerFooter: { footerText: "f".repeat(10000) },
      typography: { noteFontSize: 1e7, lineHeight: 1e6, pageWidth: -1, paragraphSpacing: 1e9 },
    },
    Array.from({ length: 5 }, (_, i) => paragraph(`Paragraph ${i} of the absurd file.`)),
  ),
  "front.md": '---\ntitle: "Front matter"\ntags: [a, b]\n---\n\n# Heading\n\nBody text.\n',
  "spaces.txt": "    indented line\nTabbed\tcolumns\na  b   c\n\n\n\n\nafter three blank lines\n",
  "markup.md": "Start.",
  "scratch.md": "Scratch.",
};

const save = () => clickButton(app, "Save");
const dirtyMarks = () => app.exec(`return document.querySelectorAll('[aria-label="Unsaved changes"]').length`);

// Saves the active tab after an edit, and waits for the file to be written.
async function editAndSave(name, where, typed) {
  const before = stamp(name);
  await typeAt(app, ".rich-editor-content", where, typed);
  await app.waitFor(async () => (await dirtyMarks()) > 0, WAIT, `the unsaved mark of ${name}`);
  await save();
  await app.waitFor(() => stamp(name) !== before, WAIT, `the save of ${name}`);
  // The tab is marked saved just after the write: closing it before then would ask first.
  await app.waitFor(async () => (await dirtyMarks()) === 0, WAIT, `the saved mark of ${name}`);
}

before(async () => {
  ws = folderWith("tv-file-content-", FILES);
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("style text in a document lays nothing over the window", async () => {
  await openFile(app, "overlay.tgd", ".rich-editor-content td");
  const seen = await app.exec(`
    const editor = document.querySelector(".rich-editor-content");
    const fixed = [editor, ...editor.querySelectorAll("*")].filter((element) => getComputedStyle(element).position === "fixed");
    const save = [...document.querySelectorAll("button")].find((button) => button.textContent.trim() === "Save");
    const box = save.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return { fixed: fixed.length, saveHit: save.contains(hit), font: getComputedStyle(editor).fontFamily, cell: document.querySelector("td").getAttribute("style") };`);
  assert.deepEqual(seen, { fixed: 0, saveHit: true, font: `"Source Serif 4", Georgia, serif`, cell: null });
});

test("the document font is applied: editor, running head and a word set in it", async () => {
  await openFile(app, "front.md", ".rich-editor-content");
  assert.match(await app.exec(`return getComputedStyle(document.querySelector(".rich-editor-content")).fontFamily`), /^("Source Serif 4"|Georgia|serif)/);
  await openFile(app, "fonts.tgd", ".tl-doc-stage .rich-editor-content span");
  const fonts = await app.exec(`
    const head = [...document.querySelectorAll(".tl-doc-stage div")].find((element) => element.textContent === "Running head");
    return [getComputedStyle(document.querySelector(".rich-editor-content")).fontFamily, getComputedStyle(head).fontFamily,
            getComputedStyle(document.querySelector(".rich-editor-content span")).fontFamily];`);
  for (const font of fonts) assert.match(font, /^"Source Serif 4", Georgia, serif$/);
});

test("a document with a node this editor does not know is held read-only and never written over", async () => {
  const original = text("future.tgd");
  await openFile(app, "future.tgd", ".rich-editor-content p");
  await app.waitFor(
    () => app.exec(`return document.querySelector('[role="alert"]')?.textContent ?? ""`).then((message) => /futureWidget.*read-only/.test(message)),
    WAIT,
    "the message",
  );
  assert.deepEqual(await app.exec(`return [...document.querySelectorAll(".rich-editor-content p")].map((p) => p.textContent)`), ["First.", "Last."]);
  const box = await app.exec(`const r = document.querySelector(".rich-editor-content p").getBoundingClientRect(); return { x: r.left + 5, y: r.top + r.height / 2 };`);
  await app.clickAt(box.x, box.y);
  await app.pressKeys(["Z"]);
  await save();
  // A later save of another file is written after this tab's.
  await openFile(app, "scratch.md");
  await editAndSave("scratch.md", "end", " more");
  assert.equal(text("future.tgd"), original);
  await openFile(app, "future.tgd", ".rich-editor-content p");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").textContent`), "First.Last.");
});

test("text that looks like markup is saved so that it reads back as typed", async () => {
  const typed = " Pages run code in <script> elements. Then more text, &amp; a < b && c.";
  await openFile(app, "markup.md");
  await editAndSave("markup.md", "end", typed);
  await app.exec(`document.querySelector('[aria-label="Close markup.md"]').click()`);
  await app.waitFor(() => app.exec(`return !document.querySelector('[aria-label="Close markup.md"]')`), WAIT, "the closed tab");
  await openFile(app, "markup.md");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").textContent`), `Start.${typed}`);
});

test("front matter and a plain text's white space are kept through an edit", async () => {
  await openFile(app, "front.md");
  assert.ok(!(await app.exec(`return document.querySelector(".rich-editor-content").textContent`)).includes("title"));
  await editAndSave("front.md", "end", " More.");
  assert.equal(text("front.md"), '---\ntitle: "Front matter"\ntags: [a, b]\n---\n\n# Heading\n\nBody text. More.');

  await openFile(app, "spaces.txt");
  await editAndSave("spaces.txt", "start", "Z");
  assert.equal(text("spaces.txt"), `Z${FILES["spaces.txt"]}`);
});

test("absurd page values are held to the page setup's ranges and the window answers", async () => {
  await openFile(app, "absurd.tgd", ".tl-doc-stage .rich-editor-content p");
  // The pages are counted once the layout has cut the text into pages at all.
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length > 1`), 10000, "the laid-out pages");
  const started = Date.now();
  const look = await app.exec(`
    const editor = document.querySelector(".rich-editor-content");
    return { fontSize: editor.style.fontSize, pages: document.querySelectorAll(".tl-doc-sheet").length };`);
  // Generous: the page must answer at all, not within a benchmark's figure.
  assert.ok(Date.now() - started < 10000, `the window answered after ${Date.now() - started} ms`);
  assert.equal(look.fontSize, "72px");
  assert.ok(look.pages >= 1 && look.pages < 200, `${look.pages} pages`);
  assert.equal(await dirtyMarks(), 0);
});
