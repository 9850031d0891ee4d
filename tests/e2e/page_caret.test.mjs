// The caret in document layout stays on the pages: it never rests in a margin or in the gap
// between two pages, however it gets there.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, startIn } from "./workspacePage.mjs";

const DOWN = "\uE015";
const UP = "\uE013";

// US Letter with one-inch margins, the default page: top margin, text height, page pitch.
const PAGE = { top: 96, text: 864, pitch: 1080 };
const GAP = 24;

// A list cannot be cut at a page's end, so its items run on under the margins and the gap.
const ITEMS = Array.from({ length: 90 }, (_, i) => `Item ${i}`);
const FILE = `# List\n\nIntro.\n\n${ITEMS.map((item) => `-   ${item}`).join("\n")}\n\nEnd.`;

let app;
let ws;
// The item shown last on a page before a page break, the one shown first after it, and the hidden ones between.
let above;
let below;
let hidden;
// Where the gap after the page of `above` starts on the stage.
let gapTop;

// Top and height of each item's text, measured like the caret, in the stage's own pixels.
const itemLines = () =>
  app.exec(`
    const stage = document.querySelector(".tl-doc-stage").getBoundingClientRect();
    const scale = stage.width / 816;
    return [...document.querySelectorAll(".rich-editor-content li > p")].map((p) => {
      const range = document.createRange();
      range.selectNodeContents(p);
      const box = range.getBoundingClientRect();
      return { text: p.textContent, top: (box.top - stage.top) / scale, height: box.height / scale };
    });`);

// The caret's item and top, in the stage's own pixels.
const caret = () =>
  app.exec(`
    const stage = document.querySelector(".tl-doc-stage").getBoundingClientRect();
    const selection = document.getSelection();
    if (selection.rangeCount === 0) return null;
    const node = selection.focusNode;
    const item = (node.nodeType === Node.TEXT_NODE ? node.parentElement : node).closest("li");
    const box = selection.getRangeAt(0).getClientRects()[0] ?? selection.getRangeAt(0).getBoundingClientRect();
    return { item: item?.textContent ?? null, offset: selection.focusOffset, top: (box.top - stage.top) / (stage.width / 816) };`);

// The page whose text area holds a line from `top` down `height` pixels, or -1.
const pageOf = (top, height = 0) => {
  const k = Math.floor(top / PAGE.pitch);
  const start = k * PAGE.pitch + PAGE.top;
  return top >= start && top + height <= start + PAGE.text ? k : -1;
};

// Lets the editor take in a selection the page changed, and redraw.
const settle = () => app.execAsync(`const done = arguments[0]; requestAnimationFrame(() => setTimeout(done, 50));`);

// Puts the DOM selection into an item's text, as a click or the browser would; the editor reads it from there.
async function selectIn(item, offset) {
  await app.exec(
    `const p = [...document.querySelectorAll(".rich-editor-content li > p")].find((p) => p.textContent === arguments[0]);
     document.querySelector(".rich-editor-content").focus();
     document.getSelection().collapse(p.firstChild, arguments[1] ?? p.firstChild.length);`,
    [item, offset],
  );
  await settle();
}

before(async () => {
  ws = folderWith("tv-page-caret-", { "list.md": FILE });
  app = await startIn(ws);
  await app.exec(`[...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes("list.md")).click();`);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content li") !== null`), 15000, "the editor");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 3`), 10000, "the pages");
  await settle();
  const lines = await itemLines();
  const first = lines.findIndex((line) => pageOf(line.top, line.height) < 0);
  assert.ok(first > 0, "some item runs on under a page break");
  const next = lines.findIndex((line, index) => index > first && pageOf(line.top, line.height) >= 0);
  above = lines[first - 1].text;
  below = lines[next].text;
  hidden = lines.slice(first, next).map((line) => line.text);
  gapTop = (pageOf(lines[first - 1].top) + 1) * PAGE.pitch - GAP;
  assert.ok(hidden.length >= 2, `items under the page break: ${hidden}`);
});

after(() => closeAndRemove(app, ws));

const cases = [
  { name: "the down arrow at the last line before a page break goes on to the next page", from: () => above, move: () => app.pressKeys([DOWN]), to: () => below },
  { name: "the up arrow at the first line after a page break goes back to the page before", from: () => below, move: () => app.pressKeys([UP]), to: () => above },
  { name: "a selection put under the page break from above goes on to the next page", from: () => above, move: () => selectIn(hidden.at(-1), 2), to: () => below },
  { name: "a selection put under the page break from below goes back to the page before", from: () => below, move: () => selectIn(hidden[0], 2), to: () => above },
  {
    name: "a click in the gap between the pages leaves the caret where it was",
    from: () => above,
    async move() {
      const point = await app.exec(
        `const stage = document.querySelector(".tl-doc-stage");
         const scale = stage.getBoundingClientRect().width / 816;
         const middle = arguments[0] * scale;
         document.querySelector(".rich-editor-scroll").scrollTop += stage.getBoundingClientRect().top + middle - window.innerHeight / 2;
         const box = stage.getBoundingClientRect();
         return { x: box.left + box.width / 2, y: box.top + middle };`,
        [gapTop + GAP / 2],
      );
      await app.clickAt(point.x, point.y);
      await settle();
    },
    to: () => above,
  },
];

for (const { name, from, move, to } of cases) {
  test(name, async () => {
    await selectIn(from());
    assert.equal((await caret()).item, from());
    await move();
    const landed = await app.waitFor(async () => {
      const now = await caret();
      return now?.item === to() ? now : null;
    }, 5000, `the caret on ${to()}`);
    assert.notEqual(pageOf(landed.top), -1, `caret at ${landed.top} lies on a page`);
  });
}

test("typing where the down arrow brought the caret changes that line, and saving writes it", async () => {
  await selectIn(above);
  await app.pressKeys([DOWN]);
  await app.waitFor(async () => (await caret())?.item === below, 5000, `the caret on ${below}`);
  await app.pressKeys(["X"]);
  await app.waitFor(async () => (await itemLines()).some((line) => line.text === `${below}X`), 5000, "the typed letter");
  await clickButton(app, "Save");
  const expected = FILE.replace(`-   ${below}\n`, `-   ${below}X\n`);
  assert.notEqual(expected, FILE);
  await app.waitFor(() => readFileSync(join(ws, "list.md"), "utf8") === expected, 5000, "the saved file");
});

test("typing on at the end of the last line before a page break keeps every letter in that item", async () => {
  await selectIn(above);
  // Enough words to wrap onto several lines, which run on under the page break with their item.
  const typed = " and then some more words".repeat(10);
  for (let at = 0; at < typed.length; at += 25) {
    await app.pressKeys([...typed.slice(at, at + 25)]);
    await settle();
  }
  await app.waitFor(async () => (await itemLines()).some((line) => line.text === above + typed), 5000, "the typed words in their item");
});

test("the down arrow right after typing under a page break still goes on to the next page", async () => {
  // The typing above left the caret on a line hidden under the page break.
  const start = await caret();
  assert.equal(pageOf(start.top), -1, `caret at ${start.top} lies under the page break`);
  const nextText = gapTop + GAP + PAGE.top;
  await app.pressKeys([DOWN]);
  // The guard puts the caret on the line that reaches into the next page's text area.
  await app.waitFor(async () => {
    const now = await caret();
    const line = (await itemLines()).find((candidate) => candidate.text === now?.item);
    return line && now.top > start.top && now.top + line.height > nextText;
  }, 5000, "the caret on the next page");
});
