import assert from "node:assert/strict";
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, clickRow, closeAndRemove, folderWith, longMarkdown, openFile, startIn, typeAt, withDocumentStore } from "./workspacePage.mjs";

let app;
let ws;

const bytes = (name) => readFileSync(join(ws, name));
const text = (name) => bytes(name).toString("utf8");
// A save replaces the file: a new stamp tells it was written, whatever it holds.
const stamp = (name) => {
  const { ino, mtimeNs } = statSync(join(ws, name), { bigint: true });
  return `${ino}:${mtimeNs}`;
};


const typeInto = (selector, where, value) => typeAt(app, selector, where, value);

const pressDelete = (selector) =>
  app.exec(`document.querySelector(arguments[0]).focus(); document.execCommand("delete");`, [selector]);

const save = () => clickButton(app, "Save");

const dirtyMarks = () => app.exec(`return document.querySelectorAll('[aria-label="Unsaved changes"]').length`);

// A plain text of lines with no blank line between them: one paragraph of hard breaks.
const LOG = Array.from({ length: 1500 }, (_, i) => `${i}\tentry ${i}`).join("\n");

// A Markdown file with a long fenced block of code, line 200 empty.
const CODE_LINES = Array.from({ length: 400 }, (_, i) => (i === 200 ? "" : `${i}\tcall ${i}`));
const CODE_MD = `Intro.\n\n\`\`\`\n${CODE_LINES.join("\n")}\n\`\`\`\n\nAfter.`;

const LONG = Array.from({ length: 160 }, (_, i) => `Sentence number ${i} runs on for a while to fill the page.`).join(" ");

before(async () => {
  ws = folderWith("tv-editors-", {
    "note.md": "two\nwords",
    "log.txt": LOG,
    "code.md": CODE_MD,
    "lists.md": "-   one\n-   two\n\nBetween.\n\n-   [ ] first\n-   [ ] second\n",
    "tool.py": Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("x = 1\r\ny = 2\r\n")]),
    "long.md": `# Long\n\nIntro line.\n\n${LONG}\n\n${"Short paragraph.\n\n".repeat(30)}End.\n`,
    "chapter.md": longMarkdown(120, "A paragraph of the chapter that is renamed while it is open, numbered"),
    "many.md": Array.from({ length: 400 }, (_, i) => `Paragraph ${i} of many, long enough to wrap once the letters grow.`).join("\n\n") + "\n",
    "chapters.md": Array.from({ length: 30 }, (_, i) => `# Chapter ${i}\n\n${`A paragraph of chapter ${i}, long enough to wrap over a line or two of the column.\n\n`.repeat(4)}`).join(""),
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a Markdown file is edited in the rich editor and saved", async () => {
  await openFile(app, "note.md", ".rich-editor-content");
  // The paragraph's own markup, without what the editor draws beside it.
  const shown = await app.exec(`const p = document.querySelector(".rich-editor-content p").cloneNode(true); p.querySelectorAll(".ProseMirror-widget").forEach((w) => w.remove()); return p.innerHTML`);
  assert.equal(shown, "two<br>words");
  await typeInto(".rich-editor-content", "start", "Hi ");
  await app.waitFor(async () => (await dirtyMarks()) > 0, 5000, "the unsaved mark");
  await save();
  await app.waitFor(() => text("note.md") === "Hi two  \nwords", 5000, "the saved file");
  // The tab is marked saved just after the write.
  await app.waitFor(async () => (await dirtyMarks()) === 0, 5000, "the saved mark");
});

// The box of the first letter of the line that starts with `start`, scrolled into the middle of
// the view first when `scroll` is set; null while no line starts so.
const lineBox = (start, scroll = false) =>
  app.exec(
    `const walker = document.createTreeWalker(document.querySelector(".rich-editor-content"), NodeFilter.SHOW_TEXT);
    const [start, scroll] = arguments;
    const lineAt = (data) => (data.startsWith(start) ? 0 : data.includes("\\n" + start) ? data.indexOf("\\n" + start) + 1 : -1);
    let node = walker.nextNode();
    while (node && lineAt(node.data) < 0) node = walker.nextNode();
    if (!node) return null;
    const range = document.createRange();
    range.setStart(node, lineAt(node.data));
    range.setEnd(node, lineAt(node.data) + 1);
    let scroller = node.parentElement;
    while (!(scroller.scrollHeight > scroller.clientHeight + 1 && /auto|scroll/.test(getComputedStyle(scroller).overflowY))) scroller = scroller.parentElement;
    if (scroll) scroller.scrollTop += range.getBoundingClientRect().y - scroller.getBoundingClientRect().y - scroller.clientHeight / 2;
    const box = range.getBoundingClientRect();
    return [box.x, box.y, box.height];`,
    [start, scroll],
  );

// A click at the start of the line that starts with `start`, scrolled into view first, then Home:
// a click where the test before clicked can count as a double click and select a word.
async function clickLineStart(start) {
  const [x, y, height] = await app.waitFor(() => lineBox(start, true), 5000, `the line ${start}`);
  await app.clickAt(x + 1, y + height / 2);
  await app.pressKeys(["\uE011"]);
}

// The log, once the whole of it is in the editor.
async function openLog() {
  await openFile(app, "log.txt", ".rich-editor-content p");
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content:not([aria-busy])")?.textContent.includes("entry 1499")`), 30000, "the whole log");
}

test("in a plain text of lines, a click and the keys put typing and new lines where the caret shows, and saving writes them", async () => {
  await openLog();
  await clickLineStart("700\t"); // as the writer would: on the characters drawn there
  await app.pressKeys([..."A"]); // at the line's start
  await app.pressKeys(["\uE015", "\uE010", ..."B"]); // down to line 701, at its end
  await app.pressChord(["\uE008", "\uE007"]); // Shift+Enter: a new line after it
  await app.pressKeys([..."C", "\uE013", "\uE013", "\uE010", "\uE003", ..."D"]); // up to line 700's end, its last letter replaced
  await save();
  const lines = LOG.split("\n");
  lines[700] = `A${lines[700].slice(0, -1)}D`;
  lines[701] = `${lines[701]}B\nC`;
  await app.waitFor(() => text("log.txt") === lines.join("\n"), 5000, "the saved log");
});

test("in a plain text of lines, Enter near its start and Backspace after it split and join its lines in place, and saving writes them", async () => {
  await openLog();
  const lines = text("log.txt").split("\n");
  await clickLineStart("10\t");
  const [, shown] = await lineBox("10\t");
  await app.pressKeys(["\uE007", ..."N"]); // Enter: line 10 starts a paragraph of its own
  // Typing shows in the page a moment before the editor has taken it in and drawn it again.
  const [, after] = await app.waitFor(() => lineBox("N10\t"), 5000, "the typed line");
  assert.ok(Math.abs(after - shown) < 60, `the split line stays about where it showed (${shown}, then ${after})`);
  await app.pressKeys(["\uE011", "\uE003", ..."J"]); // Home, Backspace: joined back, after line 9's break
  await save();
  lines[10] = `JN${lines[10]}`;
  await app.waitFor(() => text("log.txt") === lines.join("\n"), 5000, "the saved log");
});

test("in a plain text of lines, Enter near its start undoes and redoes in place, and the caret comes back where it was pressed", async () => {
  await openLog();
  const lines = text("log.txt").split("\n");
  const paragraphs = () => app.exec(`return document.querySelectorAll(".rich-editor-content p").length`);
  const count = await paragraphs();
  // By keys: a click here, after the tests before clicked, counted as a third click and selected the whole log.
  await app.pressChord(["\uE009", "\uE011"]);
  await app.pressKeys(Array(20).fill("\uE015"));
  const [, shown] = await lineBox("20\t");
  for (const [keys, what, more] of [
    [["\uE007"], "Enter", 1],
    [["\uE009", "z"], "undo", 0],
    [["\uE009", "y"], "redo", 1],
    [["\uE009", "z"], "undo after the redo", 0],
  ]) {
    await app.pressChord(keys);
    await app.waitFor(async () => (await paragraphs()) === count + more, 5000, what);
    const [, now] = await lineBox("20\t");
    assert.ok(Math.abs(now - shown) < 60, `after ${what} line 20 stays about where it showed (${shown}, then ${now})`);
  }
  await app.pressKeys([..."U"]);
  await save();
  lines[20] = `U${lines[20]}`;
  await app.waitFor(() => text("log.txt") === lines.join("\n"), 5000, "the saved log");
});

test("in a long block of code, the keys move, type and join lines where the caret shows, and saving writes them", async () => {
  await openFile(app, "code.md", ".rich-editor-content pre");
  await clickLineStart("201\t");
  await app.pressKeys(["\uE013", "\uE013", ..."U"]); // up through the empty line to line 199's start
  await app.pressKeys(["\uE015", "\uE003", ..."B"]); // down to the empty line, joined to line 199
  await clickLineStart("207\t");
  await app.pressKeys(["\uE010", "\uE017", ..."E"]); // at line 207's end, joined to line 208
  await save();
  const lines = [...CODE_LINES];
  lines.splice(207, 2, `${lines[207]}E${lines[208]}`);
  lines.splice(199, 2, `U${lines[199]}B`);
  await app.waitFor(() => text("code.md") === `Intro.\n\n\`\`\`\n${lines.join("\n")}\n\`\`\`\n\nAfter.`, 5000, "the saved code");
});

test("a click on a bullet puts the caret at its item's start, and a click on a task's box ticks it", async () => {
  await openFile(app, "lists.md", ".rich-editor-content li p");
  const clickLeftOf = async (selector, dx) => {
    const [x, y] = await app.exec(`const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [r.x, r.y + r.height / 2];`, [selector]);
    await app.clickAt(x - dx, y);
  };
  // The disc sits about 0.8 em left of the item's text.
  await clickLeftOf('.rich-editor-content ul:not([data-type]) > li:nth-child(2) > p', 12);
  await app.pressKeys([..."and "]);
  await clickLeftOf('.rich-editor-content ul[data-type="taskList"] > li:nth-child(2) p', 18);
  await save();
  await app.waitFor(() => text("lists.md") === "-   one\n-   and two\n\nBetween.\n\n-   [ ] first\n-   [x] second", 5000, "the saved lists");
});

test("a code file keeps its byte-order mark and CR LF line ends", async () => {
  await openFile(app, "tool.py", ".workspace-editor");
  assert.equal(await app.exec(`return document.querySelector(".workspace-code-select").value`), "python");
  // Into the view's lines, at the end of the file (after its last line end).
  await app.exec(`document.querySelector(".workspace-editor .cm-content").focus()`);
  await app.pressChord(["\uE009", "\uE010"]);
  await app.pressKeys([..."z = 3"]);
  await save();
  const expected = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("x = 1\r\ny = 2\r\nz = 3")]);
  await app.waitFor(() => bytes("tool.py").equals(expected), 5000, "the saved code file");
});

test("document layout shows pages, and viewing it leaves the file as it was", async () => {
  const before = bytes("long.md");
  await openFile(app, "long.md", ".rich-editor-content");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages");
  const layout = await app.exec(
    `const stage = document.querySelector(".tl-doc-stage");
     const doc = document.querySelector(".rich-editor-content");
     return { sheets: document.querySelectorAll(".tl-doc-sheet").length, height: stage.offsetHeight,
              blocks: doc.children.length, doc: doc.className };`,
  );
  assert.match(layout.doc, /rich-editor-doc-flex/);
  assert.equal(layout.height, layout.sheets * 1056 + (layout.sheets - 1) * 24);
  // The long paragraph (several pages) is cut at the pages' ends on screen: more blocks than the file has.
  assert.ok(layout.blocks > 1 + 1 + 1 + 30 + 1, `${layout.blocks} blocks`);
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "document-layout.png"));
  assert.equal(await dirtyMarks(), 0);
  // Back in note layout the cut paragraph is whole again and no block keeps a page's margin.
  await clickButton(app, "Note");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length === 0`), 10000, "note layout");
  assert.deepEqual(
    await app.exec(`const doc = document.querySelector(".rich-editor-content"); return [doc.children.length, doc.querySelectorAll("[data-pb-margin], [style*=margin-top]").length]`),
    [1 + 1 + 1 + 30 + 1, 0],
  );
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages again");
  await typeInto(".rich-editor-content", "end", "x");
  await app.waitFor(async () => (await dirtyMarks()) > 0, 5000, "the unsaved mark");
  await pressDelete(".rich-editor-content");
  await app.waitFor(async () => (await dirtyMarks()) === 0, 5000, "the clean tab after undoing the edit by hand");
  // Nothing is left edited: a save writes nothing.
  const unsaved = stamp("long.md");
  await save();
  await app.hostCaughtUp();
  assert.equal(stamp("long.md"), unsaved);
  assert.ok(bytes("long.md").equals(before));
});

test("a larger font keeps the paragraph being read in its place, in note and in document layout", async () => {
  await openFile(app, "many.md", ".rich-editor-content");
  // The first paragraph seen from the top of the window down, and where it is.
  const read = () =>
    app.exec(
      `const box = document.querySelector(".rich-editor-content").getBoundingClientRect();
       for (let y = 0; y < innerHeight; y += 4) {
         const block = document.elementFromPoint(box.left + box.width / 2, y)?.closest(".rich-editor-content > *");
         if (block) return [block.textContent, Math.round(block.getBoundingClientRect().top)];
       }
       return null;`,
    );
  const grow = (by) =>
    withDocumentStore(app, `const { tabs, activeTabId } = store.getState(); store.setState({ tabs: tabs.map((tab) => (tab.id === activeTabId ? { ...tab, noteFontSize: (tab.noteFontSize ?? 17) + args[0] } : tab)) });`, [by]);
  for (const layout of ["note", "document"]) {
    if (layout === "document") {
      await clickButton(app, "Document");
      await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages");
    }
    await app.exec(`document.querySelector(".rich-editor-content").children[200].scrollIntoView({ block: "start" })`);
    await app.waitFor(async () => (await read())?.[0].startsWith("Paragraph 200 "), 5000, "paragraph 200 at the top");
    const [, before] = await read();
    await grow(6);
    await app.waitFor(async () => (await app.exec(`return parseFloat(getComputedStyle(document.querySelector(".rich-editor-content")).fontSize)`)) > 17 + 5, 5000, "the larger font");
    const [text, after] = await read();
    assert.match(text, /^Paragraph 200 /, layout);
    assert.ok(Math.abs(after - before) < 40, `${layout}: moved from ${before} to ${after}`);
    await grow(-6);
  }
});

test("a heading chosen in the contents shows at the top of the editor with the caret at its start, below and above the view, in note and in document layout", async () => {
  await openFile(app, "chapters.md", ".rich-editor-content h1");
  // The heading's top against the editor's visible area, and whether the caret is at its start.
  const place = (name) =>
    app.exec(
      `const heading = [...document.querySelectorAll(".rich-editor-content h1")].find((h) => h.textContent === arguments[0]);
       const area = document.querySelector(".rich-editor-scroll").getBoundingClientRect();
       const box = heading.getBoundingClientRect();
       const selection = document.getSelection();
       const atStart = selection.isCollapsed && heading.contains(selection.focusNode) && selection.focusOffset === 0 && !selection.focusNode.previousSibling;
       return { below: Math.round(box.top - area.top), inside: box.top >= area.top - 1 && box.bottom <= area.bottom + 1, atStart };`,
      [name],
    );
  for (const layout of ["note", "document"]) {
    if (layout === "document") {
      await clickButton(app, "Document");
      await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages");
    }
    for (const name of ["Chapter 20", "Chapter 4"]) {
      const [x, y] = await app.exec(
        `const item = [...document.querySelectorAll(".tl-contents-item")].find((row) => row.textContent.endsWith(arguments[0]));
         item.scrollIntoView({ block: "center" });
         const box = item.getBoundingClientRect();
         return [box.left + box.width / 2, box.top + box.height / 2];`,
        [name],
      );
      await app.clickAt(x, y);
      await app.waitFor(async () => (await place(name)).atStart, 5000, `the caret in ${name}`);
      const shown = await place(name);
      assert.ok(shown.inside && shown.below < 40, `${layout}, ${name}: ${JSON.stringify(shown)}`);
    }
  }
  await clickButton(app, "Note");
});

test("a file renamed while open keeps its editor as it was: its layout, its view and its undo", async () => {
  await openFile(app, "chapter.md");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages");
  await typeInto(".rich-editor-content", "start", "Edited ");
  await app.waitFor(async () => (await dirtyMarks()) > 0, 5000, "the unsaved mark");
  // The same element after the rename is the same view: the document was not read in again.
  await app.exec(`document.querySelector(".rich-editor-content").keptThroughRename = true; window.prompt = () => "renamed.md";`);
  await clickRow(app, "chapter.md", "rename");
  await app.waitFor(() => app.exec(`return document.querySelector(".editor-tab.is-active")?.textContent === "renamed.md✕"`), 10000, "the renamed tab");
  assert.deepEqual(
    await app.exec(`return [document.querySelector(".rich-editor-content").keptThroughRename === true, document.querySelectorAll(".tl-doc-sheet").length >= 2]`),
    [true, true],
  );
  // Undo takes back the edit made before the rename, through the real keys.
  await app.exec(`document.querySelector(".rich-editor-content").focus()`);
  await app.pressChord(["\uE009", "z"]);
  await app.waitFor(async () => (await dirtyMarks()) === 0, 5000, "the clean tab after undo");
  await typeInto(".rich-editor-content", "start", "Later ");
  await save();
  await app.waitFor(() => text("renamed.md").startsWith("# Later Long\n"), 5000, "the file saved under its new name");
});
