import assert from "node:assert/strict";
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { connectApi } from "./apiClient.mjs";
import { WAIT_LIMIT_MS } from "./harness.mjs";
import { clickButton, closeAndRemove, folderWith, longMarkdown, openFile, startIn, withWorkspaceStore } from "./workspacePage.mjs";

// A long Markdown file is converted in slices while the window stays live, and any long file goes
// in a piece at a time; until the whole document is in, its tab must not be edited, marked changed
// or written, and a tab closed or left meanwhile must not receive the late result.

let app;
let ws;

const LAST = "The last paragraph.";
const BIG = `${Array.from({ length: 9000 }, (_, i) => `Paragraph ${i}: the quick brown fox and [a link](https://example.com/${i}).`).join("\n\n")}\n\n${LAST}\n`;

const stamp = (name) => {
  const { ino, mtimeNs } = statSync(join(ws, name), { bigint: true });
  return `${ino}:${mtimeNs}`;
};

const dirtyMarks = () => app.exec(`return document.querySelectorAll('[aria-label="Unsaved changes"]').length`);
const lastShown = () => app.exec(`return document.querySelector(".rich-editor-content")?.lastElementChild?.textContent ?? ""`);

// Page script: the button with this label or text.
const BUTTON = `(label) => [...document.querySelectorAll("button")].find((b) => b.getAttribute("aria-label") === label || b.textContent.trim() === label)`;

// Clicks the file's row and, in the same page task that first finds its editor busy opening and
// `ready` (page script on `editor`), runs `act` (page statements on `editor` and `label`) and
// answers what it returns.
const onceOpening = (name, ready, act, label = null) =>
  app.execAsync(
    `const [name, label, done] = arguments;
     const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(name));
     row.click();
     const started = performance.now();
     const check = () => {
       const editor = document.querySelector('.rich-editor-content[aria-busy="true"]');
       if (!editor || !(${ready})) return performance.now() - started > 20000 ? done("never ready") : setTimeout(check, 0);
       done((() => { ${act} })());
     };
     check();`,
    [name, label],
  );

// Clicks the button `label` as soon as the file's editor is busy opening; answers "opening" then.
const whileOpening = (name, label) => onceOpening(name, "true", `(${BUTTON})(label).click(); return "opening";`, label);

// Once the file's document is partly in (the editor editable, still busy, without its last
// paragraph), types at its start through the browser's input path and clicks Save; answers
// whether it was still busy then, and how its start read.
const typedWhileGoingIn = (name) =>
  onceOpening(
    name,
    "editor.isContentEditable && editor.childElementCount > 1",
    `editor.focus();
     document.getSelection().collapse(editor.firstElementChild.firstChild, 0);
     document.execCommand("insertText", false, "TYPED ");
     (${BUTTON})("Save").click();
     return [editor.getAttribute("aria-busy"), editor.lastElementChild.textContent === ${JSON.stringify(LAST)}, editor.firstElementChild.textContent.slice(0, 12)];`,
  );

// Converted in pieces elsewhere and read as they came: the number of blocks, and of paragraphs out
// of place or without their link.
const misplacedBlocks = () =>
  app.exec(
    `const blocks = [...document.querySelector(".rich-editor-content").children];
     return blocks.length + " " + blocks.slice(0, -1).filter((p, i) => !p.textContent.startsWith("Paragraph " + i + ":") || p.querySelector("a")?.getAttribute("href") !== "https://example.com/" + i).length;`,
  );

const click = (label) => app.exec(`(${BUTTON})(arguments[0]).click();`, [label]);

// Prose of everything a writer types, read off the page's thread, and an image and a table, read
// on the page; a long file of them reads as the short ones do.
const PROSE = `## Heading *with* emphasis

A paragraph with **bold**, _italic_, ~~struck~~, \`code\`, a [link](https://example.com/a?b=1&c=2 "Title")
and a line break, www.example.com, mail@example.com, a [note](other.md) & "quotes".

- tight item
- item with **marks**
  - nested item
1. first
2. second

- loose item

- second loose item

  with a second paragraph

> A quote
> with two lines

* * *

The prose's end.

`;
const MIXED = `![an image](https://example.com/i.png)

| a | b |
| - | :-: |
| 1 | 2 |

The sample's end.

`;
// Long enough to be opened in slices.
const REPEATS = 60;
// Files that are one long block, written as the editor writes them: a list and a task list, cut
// into pieces to be converted and put in a run of items at a time, a table, put in a run of rows
// at a time, and a quote, put in a run of its paragraphs at a time.
const LONG_LIST = Array.from({ length: 2000 }, (_, i) => `-   item ${i}: the quick _brown_ fox`).join("\n");
const LONG_TABLE = `| name | value |\n| --- | --: |\n${Array.from({ length: 1500 }, (_, i) => `| row ${i} | ${i * 7} |`).join("\n")}`;
const LONG_QUOTE = Array.from({ length: 2000 }, (_, i) => `> line ${i}: the quick _brown_ fox`).join("\n> \n");
const LONG_TASKS = Array.from({ length: 2000 }, (_, i) => `-   [${i % 3 ? " " : "x"}] task ${i}: the quick _brown_ fox`).join("\n");

// A long plain text, and a long document of the editor's own kept as JSON, go in a piece at a time
// as a long Markdown file does.
const PLAIN = Array.from({ length: 3000 }, (_, i) => `Paragraph ${i}: the quick\nbrown fox.`).join("\n\n");
const OWN_TEXTS = Array.from({ length: 3000 }, (_, i) => `Paragraph ${i}: the quick brown fox.`);
const OWN = JSON.stringify({ type: "doc", content: OWN_TEXTS.map((text) => ({ type: "paragraph", content: [{ type: "text", text }] })) });

// A plain text of lines with no blank line between them, and a block of code of as many: one
// block each, which goes in a run of lines at a time.
const LOG = Array.from({ length: 4000 }, (_, i) => `${i}\tentry ${i} of the log: the quick brown fox`).join("\n");
const FENCE = `\`\`\`\n${LOG}\n\`\`\``;

const editorJson = () => app.exec(`return document.querySelector(".rich-editor-content").editor.getJSON().content`);

before(async () => {
  ws = folderWith("tv-md-opening-", {
    "big.md": BIG,
    "small.md": "Small note.\n",
    "prose.md": PROSE,
    "mixed.md": MIXED,
    "samples.md": `${PROSE.repeat(REPEATS)}${MIXED}${PROSE.repeat(REPEATS)}${LAST}\n`,
    "pages.md": longMarkdown(1200, "A paragraph of a long document laid out in pages, numbered"),
    "list.md": LONG_LIST,
    "table.md": LONG_TABLE,
    "quote.md": LONG_QUOTE,
    "tasks.md": LONG_TASKS,
    "plain.txt": PLAIN,
    "own.txt": OWN,
    "log.txt": LOG,
    "fence.md": FENCE,
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a save while a long file opens writes nothing, and nothing is marked changed", async () => {
  const before = stamp("big.md");
  assert.equal(await whileOpening("big.md", "Save"), "opening");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").isContentEditable`), true);
  assert.equal(await misplacedBlocks(), "9001 0");
  // The status bar's counts, held back while the file opened, follow once it is in.
  await app.waitFor(() => app.exec(`return document.querySelector(".tl-status-bar")?.textContent.includes("81003 words")`), WAIT_LIMIT_MS, "the word count");
  assert.equal(await dirtyMarks(), 0);
  assert.equal(stamp("big.md"), before);
  assert.equal(readFileSync(join(ws, "big.md"), "utf8"), BIG);
  await click("Close big.md");
});

test("typing in a long file while its document goes in changes nothing, and a save meanwhile writes nothing", async () => {
  const before = stamp("big.md");
  assert.deepEqual(await typedWhileGoingIn("big.md"), ["true", false, "Paragraph 0:"]);
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  assert.equal(await misplacedBlocks(), "9001 0");
  assert.equal(await dirtyMarks(), 0);
  assert.equal(stamp("big.md"), before);
  await click("Close big.md");
});

test("a tab closed while its file opens, or left for another, gets no late document", async () => {
  await openFile(app, "small.md");
  assert.equal(await whileOpening("big.md", "Close big.md"), "opening");
  assert.equal(await whileOpening("big.md", "small.md"), "opening");
  // Opened again to the end: by then the earlier openings would have ended too.
  await click("big.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  // Converted after, or beside, the openings left behind: none of theirs is mixed into it.
  assert.equal(await misplacedBlocks(), "9001 0");
  await click("small.md");
  await app.waitFor(async () => (await lastShown()) === "Small note.", WAIT_LIMIT_MS, "the small note");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").childElementCount`), 1);
  assert.equal(await dirtyMarks(), 0);
});

// Types `text` at the start of paragraph `index` through the browser's own input path.
const typeInParagraph = (index, text) =>
  app.exec(
    `const editor = document.querySelector(".rich-editor-content");
     editor.focus();
     document.getSelection().collapse(editor.children[arguments[0]].firstChild, 0);
     document.execCommand("insertText", false, arguments[1]);`,
    [index, text],
  );

const paragraphStart = (index) => app.exec(`return document.querySelector(".rich-editor-content").children[arguments[0]].textContent.slice(0, 24)`, [index]);

// The tab's text as the store holds it, without asking an editor for what it has not written yet.
const tabText = (name) => withWorkspaceStore(app, "return store.getState().tabs.find((tab) => tab.path.endsWith(args[0])).content", [name]);

const savedText = () => readFileSync(join(ws, "big.md"), "utf8");

test("edits in a long file just opened are kept when it is left at once, shown again or saved at once", async () => {
  await click("big.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  await typeInParagraph(4000, "EDITED ");
  await click("small.md");
  await app.waitFor(async () => (await lastShown()) === "Small note.", WAIT_LIMIT_MS, "the small note");
  await click("big.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document again");
  assert.equal(await paragraphStart(4000), "EDITED Paragraph 4000: t");

  await typeInParagraph(10, "AGAIN ");
  await click("Save");
  await app.waitFor(() => savedText().includes("AGAIN Paragraph 10"), WAIT_LIMIT_MS, "the saved file");
  await app.waitFor(async () => (await dirtyMarks()) === 0, WAIT_LIMIT_MS, "the tab saved");
  assert.match(savedText(), /\n\nEDITED Paragraph 4000: /);

  await typeInParagraph(20, "LEFT ");
  await click("small.md");
  await app.waitFor(async () => (await lastShown()) === "Small note.", WAIT_LIMIT_MS, "the small note");
  await app.waitFor(async () => (await tabText("big.md")).includes("LEFT Paragraph 20"), WAIT_LIMIT_MS, "the text written out after leaving");
  await click("big.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document again");
  await click("Save");
  await app.waitFor(() => savedText().includes("LEFT Paragraph 20"), WAIT_LIMIT_MS, "the saved file");
  assert.equal(savedText().split("\n\n").length, 9001);
});

test("an automation request made just after typing in a long file just opened reads the typed text", async () => {
  const { api } = await connectApi(app);
  await click("Close big.md");
  await openFile(app, "big.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  await typeInParagraph(6000, "SCRIPTED ");
  const { status, body } = await api("GET", "/api/content");
  assert.equal(status, 200);
  assert.match(body.data.content, /\n\nSCRIPTED Paragraph 6000: /);
  assert.equal(body.data.content.split("\n\n").length, 9001);
});

test("a long file reads as the same document as its parts read alone", async () => {
  await openFile(app, "prose.md");
  await app.waitFor(async () => (await lastShown()) === "The prose's end.", WAIT_LIMIT_MS, "the prose");
  const prose = await editorJson();
  await openFile(app, "mixed.md");
  await app.waitFor(async () => (await lastShown()) === "The sample's end.", WAIT_LIMIT_MS, "the image and table");
  const mixed = await editorJson();
  await openFile(app, "samples.md");
  await app.waitFor(async () => (await lastShown()) === LAST, WAIT_LIMIT_MS, "the whole document");
  const whole = await editorJson();
  const proses = Array.from({ length: REPEATS }, () => prose).flat();
  assert.deepEqual(whole, [...proses, ...mixed, ...proses, whole.at(-1)]);
});

test("a file that is one long list, task list, table or quote saves as it was but for what was typed in it", async () => {
  // Each file's paragraphs to type in: an item's, a task's, a row's first cell's, the quote's.
  const cases = [
    ["list.md", LONG_LIST, "ul > li > p", 1000, "-   item 1000:", "-   EDITED item 1000:"],
    ["tasks.md", LONG_TASKS, "ul > li > div > p", 1000, "-   [ ] task 1000:", "-   [ ] EDITED task 1000:"],
    ["table.md", LONG_TABLE, "tr > :first-child > p", 1000, "| row 999 |", "| EDITED row 999 |"],
    ["quote.md", LONG_QUOTE, "blockquote > p", 1000, "> line 1000:", "> EDITED line 1000:"],
  ];
  for (const [name, text, paragraphs, index, line, edited] of cases) {
    await openFile(app, name);
    await app.waitFor(
      () => app.exec(`return document.querySelector(".rich-editor-content:not([aria-busy])")?.querySelectorAll(arguments[0]).length`, [paragraphs]),
      WAIT_LIMIT_MS,
      `all of ${name}`,
    );
    await app.exec(
      `const editor = document.querySelector(".rich-editor-content");
       editor.focus();
       document.getSelection().collapse(editor.querySelectorAll(arguments[0])[arguments[1]].firstChild, 0);
       document.execCommand("insertText", false, "EDITED ");`,
      [paragraphs, index],
    );
    await click("Save");
    const saved = () => readFileSync(join(ws, name), "utf8");
    await app.waitFor(() => saved().includes("EDITED"), WAIT_LIMIT_MS, `${name} saved`);
    assert.equal(saved(), text.replace(line, edited));
  }
});

test("typing in a long plain text or document file while it goes in changes nothing; it then saves as it was but for what was typed in it", async () => {
  const texts = (saved) => JSON.parse(saved).content.map((block) => block.content.map((text) => text.text).join(""));
  const cases = [
    ["plain.txt", (saved) => assert.equal(saved, PLAIN.replace("Paragraph 1000:", "EDITED Paragraph 1000:"))],
    ["own.txt", (saved) => assert.deepEqual(texts(saved), OWN_TEXTS.with(1000, `EDITED ${OWN_TEXTS[1000]}`))],
  ];
  for (const [name, check] of cases) {
    const before = stamp(name);
    assert.deepEqual(await typedWhileGoingIn(name), ["true", false, "Paragraph 0:"]);
    await app.waitFor(async () => (await lastShown()).startsWith("Paragraph 2999:") && (await app.exec(`return document.querySelector(".rich-editor-content:not([aria-busy])") !== null`)), WAIT_LIMIT_MS, `all of ${name}`);
    assert.equal(stamp(name), before);
    await typeInParagraph(1000, "EDITED ");
    await click("Save");
    const saved = () => readFileSync(join(ws, name), "utf8");
    await app.waitFor(() => saved().includes("EDITED"), WAIT_LIMIT_MS, `${name} saved`);
    check(saved());
  }
});

test("a long plain text of lines or block of code goes in a run of lines at a time; typing meanwhile changes nothing, and it then saves as it was but for what was typed in it", async () => {
  // The block of code ends with a line feed of its own.
  for (const [name, text, lines] of [["log.txt", LOG, 4000], ["fence.md", FENCE, 4001]]) {
    const before = stamp(name);
    const partly = `editor.isContentEditable && editor.textContent.includes("\\tentry 100 ") && !editor.textContent.includes("\\tentry 3999 ")`;
    const typed = `editor.focus();
       document.getSelection().collapse(editor.firstElementChild, 0);
       document.execCommand("insertText", false, "TYPED ");
       (${BUTTON})("Save").click();
       return [editor.getAttribute("aria-busy"), editor.firstElementChild.textContent.slice(0, 8)];`;
    assert.deepEqual(await onceOpening(name, partly, typed), ["true", "0\tentry "]);
    await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content:not([aria-busy])")?.textContent.includes("\\tentry 3999 ")`), WAIT_LIMIT_MS, `all of ${name}`);
    assert.equal(stamp(name), before);
    // Its lines laid out eight at a time, as when it goes in whole.
    assert.equal(await app.exec(`return document.querySelectorAll(".rich-editor-content .line-end").length`), Math.floor((lines - 1) / 8));
    await app.exec(
      `const editor = document.querySelector(".rich-editor-content");
       const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
       let node = walker.nextNode();
       const at = (data) => (data.startsWith("1000\\t") ? 0 : data.includes("\\n1000\\t") ? data.indexOf("\\n1000\\t") + 1 : -1);
       while (node && at(node.data) < 0) node = walker.nextNode();
       editor.focus();
       document.getSelection().collapse(node, at(node.data));
       document.execCommand("insertText", false, "EDITED ");`,
    );
    await click("Save");
    const saved = () => readFileSync(join(ws, name), "utf8");
    await app.waitFor(() => saved().includes("EDITED"), WAIT_LIMIT_MS, `${name} saved`);
    assert.equal(saved(), text.replace("\n1000\t", "\nEDITED 1000\t"));
  }
});

// The number of pages drawn and of blocks pushed to a new page.
const pagesDrawn = () => app.exec(`return [document.querySelectorAll(".tl-doc-sheet").length, document.querySelectorAll(".rich-editor-content > [data-pb-margin]").length]`);

test("a long file that opens in document layout is cut into the same pages once it is all in", async () => {
  await openFile(app, "pages.md");
  await app.waitFor(async () => (await lastShown()) === "A paragraph of a long document laid out in pages, numbered 1199", WAIT_LIMIT_MS, "the document");
  await clickButton(app, "Document");
  await app.waitFor(async () => (await pagesDrawn())[0] > 10, WAIT_LIMIT_MS, "the pages");
  const pages = await pagesDrawn();
  assert.equal(pages[1], pages[0] - 1);
  await openFile(app, "small.md");
  await openFile(app, "pages.md");
  await app.waitFor(() => app.exec(`return document.querySelector('.rich-editor-content:not([aria-busy])') !== null`), WAIT_LIMIT_MS, "the document in");
  await app.waitFor(async () => (await pagesDrawn())[0] === pages[0], WAIT_LIMIT_MS, "the same pages");
  assert.deepEqual(await pagesDrawn(), pages);
});
