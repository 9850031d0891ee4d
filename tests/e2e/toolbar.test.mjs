import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { readPng } from "./png.mjs";
import { closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

let app;
let ws;

// A real mouse click at the middle of the first element that `selector` finds, brought into
// view first: the toolbar scrolls sideways in a narrow window.
async function click(selector) {
  const box = await app.waitFor(
    () =>
      app.exec(
        `const element = document.querySelector(arguments[0]);
         element?.scrollIntoView({ block: "nearest", inline: "nearest" });
         const r = element?.getBoundingClientRect();
         return r && { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
        [selector],
      ),
    15000,
    selector,
  );
  await app.clickAt(box.x, box.y);
}

const tool = (title) => `.tl-ruler [title="${title}"]`;
const editorStyle = () => app.exec(`const s = document.querySelector(".rich-editor-content").style; return { family: s.fontFamily, size: s.fontSize };`);
const selectFirstWord = () =>
  app.exec(`const root = document.querySelector(".rich-editor-content");
    root.focus();
    const text = document.createTreeWalker(root, NodeFilter.SHOW_TEXT).nextNode();
    document.getSelection().setBaseAndExtent(text, 0, text, 4);`);

before(async () => {
  ws = folderWith("tv-toolbar-", {
    "note.md": "Word and more words.\n",
    "review.md": 'Keep <span data-edit-id="e1" data-edit-type="delete" data-edit-author="Ann">this</span> and drop <span data-edit-id="e2" data-edit-type="delete" data-edit-author="Ann">that</span> now.\n',
    "voice.md": "\n",
    "tool.py": "x = 1\n",
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("page setup from the toolbar applies a template and keeps the font size at its floor", async () => {
  await openFile(app, "note.md");
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "toolbar.png"));
  await click(tool("Page Setup"));
  await app.waitFor(() => app.exec(`return !!document.querySelector('[role="dialog"][aria-label="Page Setup"]')`), 15000, "the page setup panel");
  await app.exec(`const select = document.querySelector('select[aria-label="Template"]');
    select.value = [...select.options].find((o) => o.textContent === "Legal").value;
    select.dispatchEvent(new Event("change", { bubbles: true }));`);
  const sizeButton = `[role="dialog"][aria-label="Page Setup"] button[aria-label="Font Size"]`;
  await app.waitFor(async () => (await editorStyle()).size === "16px", 15000, "the template's font size in the editor");
  assert.deepEqual(await editorStyle(), { family: '"Times New Roman", serif', size: "16px" });
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent`, [sizeButton]), "16");
  assert.match(await app.exec(`return document.querySelector('[role="dialog"][aria-label="Page Setup"]').textContent`), /Line Height: 2\.00/);

  // Typed below the smallest size, the size stops at 8.
  await click(sizeButton);
  await app.waitFor(() => app.exec(`return document.activeElement?.getAttribute("aria-label") === "Font Size"`), 15000, "the size field");
  await app.pressKeys(["3", "\uE007"]);
  await app.waitFor(async () => (await editorStyle()).size === "8px", 15000, "the floor size in the editor");
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).textContent`, [sizeButton]), "8");

  // The tool closes what it opened.
  await click(tool("Page Setup"));
  await app.waitFor(() => app.exec(`return !document.querySelector('[aria-label="Page Setup"][role="dialog"]')`), 15000, "the panel to close");
});

// The colour drawn on screen inside each list's box, above its text, beside the colours it is given.
async function drawnLists(selectors) {
  const places = await app.exec(
    `return arguments[0].map((selector) => {
       const list = document.querySelector(selector);
       const box = list.getBoundingClientRect();
       const style = getComputedStyle(list);
       return { x: Math.round(box.left + box.width / 2), y: Math.floor(box.top) + 2, background: style.backgroundColor, text: style.color };
     });`,
    [selectors],
  );
  const file = join(ws, "lists.png");
  await app.screenshot(file);
  const shot = readPng(readFileSync(file));
  return places.map((place) => ({ ...place, drawn: shot.at(place.x, place.y) }));
}

const channels = (css) => css.match(/\d+/g).slice(0, 3).map(Number);
const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

test("the folder choice, the citation style list and the code language picker are drawn in their dark colours", async () => {
  const lists = [];
  await openFile(app, "note.md");
  await click(tool("Open Bibliography"));
  await app.waitFor(() => app.exec(`return !!document.querySelector('[title="Citation style (for preview)"]')`), 15000, "the citation manager");
  lists.push(...(await drawnLists(['select[aria-label="Move to folder"]', 'select[title="Citation style (for preview)"]'])));
  await app.pressKeys(["\uE00C"]);
  await openFile(app, "tool.py", ".workspace-code-select");
  lists.push(...(await drawnLists([".workspace-code-select"])));
  assert.deepEqual(
    lists.map((list) => list.background),
    ["rgb(44, 35, 23)", "rgb(44, 35, 23)", "rgb(15, 23, 42)"],
  );
  for (const list of lists) {
    const wanted = channels(list.background);
    assert.ok(list.drawn.every((value, c) => Math.abs(value - wanted[c]) <= 3), `drawn ${list.drawn}, given ${list.background}`);
    assert.ok(luminance(channels(list.text)) - luminance(wanted) > 120, `text ${list.text} on ${list.background}`);
  }
});

test("the text colour's hex field keeps only hex digits and six of them colour the selection", async () => {
  await openFile(app, "note.md");
  await selectFirstWord();
  await click(tool("Text Color"));
  const field = `input[aria-label="Hex color"]`;
  await click(field);
  await app.exec(`document.querySelector(arguments[0]).select()`, [field]);
  await app.pressKeys([..."2g5z6", "\uE007"]);
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).value`, [field]), "256");
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content span[style]")`), null);
  await app.pressKeys([..."3eb"]);
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).value`, [field]), "2563eb");
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "color-picker.png"));
  await app.pressKeys(["x", "\uE007"]);
  await app.waitFor(() => app.exec(`return !!document.querySelector(".rich-editor-content span[style]")`), 15000, "the coloured word");
  assert.deepEqual(
    await app.exec(`const span = document.querySelector(".rich-editor-content span[style]"); return [span.textContent, span.style.color]`),
    ["Word", "rgb(37, 99, 235)"],
  );
  // The Enter stayed in the field: the text is whole.
  assert.equal(await app.exec(`return document.querySelector(".rich-editor-content").textContent`), "Word and more words.");
});

test("the program's web view has no speech recognition, so no voice tool", async () => {
  await openFile(app, "note.md");
  assert.equal(await app.exec(`return !!document.querySelector('.tl-ruler[aria-label="Formatting"]')`), true);
  assert.equal(await app.exec(`return document.querySelector('[title^="Start Voice Typing"]')`), null);
});

test("the suggestions panel from the toolbar: Reject keeps a suggested deletion as plain text, Accept removes it", async () => {
  await openFile(app, "review.md");
  const paragraph = () =>
    app.exec(`const p = document.querySelector(".rich-editor-content p");
      return { text: p.textContent, struck: [...p.querySelectorAll(".suggested-delete")].map((s) => s.textContent) };`);
  assert.deepEqual(await paragraph(), { text: "Keep this and drop that now.", struck: ["this", "that"] });
  await click(tool("Toggle Suggestions Panel"));
  const card = (id) => `aside[aria-label="Suggested Edits"] .tl-suggestion-card[data-edit-id="${id}"]`;
  await app.waitFor(() => app.exec(`return document.querySelectorAll('aside[aria-label="Suggested Edits"] .tl-suggestion-card').length === 2`), 15000, "two suggestions");
  assert.equal(await app.exec(`return document.querySelector(arguments[0]).getAttribute("aria-pressed")`, [tool("Toggle Suggestions Panel")]), "true");

  await click(`${card("e1")} button:nth-child(2)`);
  await app.waitFor(async () => (await paragraph()).struck.length === 1, 15000, "the rejected suggestion");
  assert.deepEqual(await paragraph(), { text: "Keep this and drop that now.", struck: ["that"] });

  await app.waitFor(() => app.exec(`return !!document.querySelector(arguments[0])`, [card("e2")]), 15000, "the other card");
  await click(`${card("e2")} button:nth-child(1)`);
  await app.waitFor(async () => (await paragraph()).struck.length === 0, 15000, "the accepted suggestion");
  assert.deepEqual(await paragraph(), { text: "Keep this and drop  now.", struck: [] });
  await click(tool("Toggle Suggestions Panel"));
});

test("a speech recogniser present when a file opens shows the voice tool, and a final result types capitalised text", async () => {
  await app.exec(`window.fakeRecognisers = [];
    window.webkitSpeechRecognition = class {
      constructor() { window.fakeRecognisers.push(this); }
      start() { this.listening = true; }
      stop() { this.listening = false; this.onend?.(); }
    };`);
  await openFile(app, "voice.md");
  await click(tool("Start Voice Typing (Web Speech API)"));
  await app.waitFor(() => app.exec(`return !!document.querySelector(arguments[0])`, [tool("Stop Voice Typing")]), 15000, "the listening tool");
  await app.exec(`const recogniser = window.fakeRecognisers.at(-1);
    const result = Object.assign([{ transcript: "hello world", confidence: 0.9 }], { isFinal: true });
    recogniser.onresult({ resultIndex: 0, results: [result] });`);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content p").textContent === "Hello world "`), 15000, "the dictated text");
  await click(tool("Stop Voice Typing"));
  await app.waitFor(() => app.exec(`return !!document.querySelector(arguments[0])`, [tool("Start Voice Typing (Web Speech API)")]), 15000, "the idle tool");
});

test("with the toolbar scrolled sideways, the smart-chip pop-up opens under its tool, inside the window", async () => {
  await openFile(app, "note.md");
  await app.setWindowRect({ width: 1100, height: 750 });
  await app.waitFor(() => app.exec("return window.innerWidth === 1100"), 15000, "the default size");
  const ruler = await app.exec(`const ruler = document.querySelector(".tl-ruler");
    ruler.scrollLeft = ruler.scrollWidth;
    return { scrolled: ruler.scrollLeft, sideways: ruler.scrollWidth > ruler.clientWidth };`);
  assert.ok(ruler.sideways && ruler.scrolled > 0, `the toolbar scrolls at the default size: ${JSON.stringify(ruler)}`);
  await click(tool("Insert Smart Chip"));
  const place = await app.waitFor(
    () =>
      app.exec(`const popup = document.querySelector('[role="dialog"][aria-label="Insert Smart Chip"]');
        if (!popup) return null;
        const p = popup.getBoundingClientRect();
        const t = document.querySelector('.tl-ruler [title="Insert Smart Chip"]').getBoundingClientRect();
        return { left: p.left, right: p.right, top: p.top, toolLeft: t.left, toolBottom: t.bottom, width: window.innerWidth, height: window.innerHeight, bottom: p.bottom };`),
    15000,
    "the pop-up",
  );
  assert.ok(place.left >= 0 && place.right <= place.width && place.bottom <= place.height, JSON.stringify(place));
  assert.ok(place.top >= place.toolBottom && place.top <= place.toolBottom + 10, `just below its tool: ${JSON.stringify(place)}`);
  assert.equal(Math.round(place.left), Math.round(Math.min(place.toolLeft, place.width - 240 - 8)), `from its tool's left edge: ${JSON.stringify(place)}`);
});
