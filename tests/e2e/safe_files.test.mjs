// Nothing a file holds or does costs the writer's work: links never take the window's page away,
// files that are not text or are too large are not opened as text, and Save writes only edits,
// asking first when the file changed on disk. Files are compared byte for byte.
import assert from "node:assert/strict";
import { readFileSync, statSync, truncateSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { WAIT_LIMIT_MS } from "./harness.mjs";
import { answerQuestion, clickButton, closeAndRemove, folderWith, openFile, startIn, typeAt } from "./workspacePage.mjs";

const PNG = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "..", "..", "icons", "32x32.png"));
const NOT_TEXT = {
  "picture.png": PNG,
  "latin1.txt": Buffer.from("café naïve\n", "latin1"),
  "utf16.txt": Buffer.from("UTF-16 without a mark\n", "utf16le"),
};
const MIXED = Buffer.from("one\r\ntwo\nthree\rfour\n");
const link = (text, href, target) => ({ type: "text", text, marks: [{ type: "link", attrs: { href, target } }] });
const LINKS = {
  tindravel: 3,
  title: "Links",
  content: {
    type: "doc",
    content: [
      { type: "paragraph", content: [link("Appendix", "appendix.html", "_self")] },
      { type: "paragraph", content: [link("Same page", "", "_top")] },
    ],
  },
};

let app;
let ws;

const bytesOf = (name) => readFileSync(join(ws, name));
const alertText = () => app.exec("return document.querySelector('[role=alert]')?.textContent ?? ''");
const tabNames = () => app.exec("return [...document.querySelectorAll('.editor-tab')].map((tab) => tab.textContent)");
const dirtyMark = () => app.exec(`return !!document.querySelector('.editor-tab.is-active [aria-label="Unsaved changes"]')`);
const saveKey = () => app.exec("window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }))");
const saveAllShown = () => app.exec("return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Save all')");
const toggleMoreMenu = () => app.exec(`document.querySelector('[aria-label="More actions"]').click()`);
const saveAll = async () => {
  if (!(await saveAllShown())) await toggleMoreMenu();
  await app.waitFor(saveAllShown, WAIT_LIMIT_MS, "the menu");
  await clickButton(app, "Save all");
  // Without unsaved tabs the item is disabled and the menu stays.
  if (await saveAllShown()) await toggleMoreMenu();
};
const clickRow = (name) =>
  app.exec("[...document.querySelectorAll('.tl-tree-row')].find((r) => r.textContent.includes(arguments[0])).click()", [name]);

// A real mouse click in the middle of the element.
async function clickOn(selector, index = 0) {
  const box = await app.exec("const r = document.querySelectorAll(arguments[0])[arguments[1]].getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };", [selector, index]);
  await app.clickAt(box.x, box.y);
}

before(async () => {
  ws = folderWith("tv-safe-files-", {
    ...NOT_TEXT,
    "huge.log": "",
    "mixed.txt": MIXED,
    "draft.md": "Draft text.\n",
    "other.md": "Other text.\n",
    "links.tgd": JSON.stringify(LINKS),
  });
  truncateSync(join(ws, "huge.log"), 100 * 1024 * 1024);
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("a link never takes the window away from the page or reloads it, and unsaved work stays", async () => {
  await openFile(app, "other.md");
  await typeAt(app, ".rich-editor-content", "start", "Unsaved ");
  await app.waitFor(dirtyMark, WAIT_LIMIT_MS, "the unsaved mark");
  await openFile(app, "links.tgd", ".rich-editor-content a");
  assert.deepEqual(await app.exec("return [...document.querySelectorAll('.rich-editor-content a')].map((a) => a.target)"), ["_blank", "_blank"]);
  const page = await app.exec("window.__stillHere = true; return location.href");
  await clickOn(".rich-editor-content a", 0);
  await clickOn(".rich-editor-content a", 1);
  // The host refuses them too when a link outside the editor is followed, or a script moves the window.
  await app.exec(`for (const [href, target] of [["appendix.html", "_self"], ["", "_top"]]) {
    const a = document.body.appendChild(document.createElement("a"));
    Object.assign(a, { href, target, textContent: "bare link " + target, className: "bare-link" });
    a.style.cssText = "position: fixed; left: 40%; top: " + (target === "_self" ? 40 : 50) + "%; z-index: 9999";
  }`);
  await clickOn(".bare-link", 0);
  await clickOn(".bare-link", 1);
  await app.exec("location.href = 'appendix.html'");
  await app.hostCaughtUp();
  await app.waitFor(() => app.exec("return document.readyState === 'complete'"), WAIT_LIMIT_MS, "the page");
  await app.hostCaughtUp();
  assert.equal(await app.exec("return location.href"), page);
  assert.equal(await app.exec("return window.__stillHere === true"), true);
  await openFile(app, "other.md");
  assert.equal(await dirtyMark(), true);
  assert.match(await app.exec("return document.querySelector('.rich-editor-content').textContent"), /^Unsaved Other text\./);
  await saveKey();
  await app.waitFor(() => bytesOf("other.md").toString().startsWith("Unsaved Other text."), WAIT_LIMIT_MS, "the save");
});

test("files that are not text are refused with the reason, and no save writes them", async () => {
  for (const [name, reason] of [
    ["picture.png", "it is not valid UTF-8 text"],
    ["latin1.txt", "it is not valid UTF-8 text"],
    ["utf16.txt", "it holds NUL bytes"],
  ]) {
    await clickRow(name);
    await app.waitFor(async () => (await alertText()).includes(`"${name}" was not opened: ${reason}`), WAIT_LIMIT_MS, `the refusal of ${name}`);
    assert.equal((await tabNames()).some((tab) => tab.includes(name)), false);
  }
  await saveKey();
  await saveAll();
  await app.hostCaughtUp();
  for (const [name, bytes] of Object.entries(NOT_TEXT)) assert.deepEqual(bytesOf(name), bytes, name);
});

test("a file too large to edit is refused at once with its size, and the window answers", async () => {
  await clickRow("huge.log");
  await app.waitFor(async () => (await alertText()).includes('"huge.log" was not opened: at 100.0 MiB (104,857,600 bytes) it is too large'), WAIT_LIMIT_MS, "the refusal");
  assert.equal((await tabNames()).some((tab) => tab.includes("huge.log")), false);
  await openFile(app, "draft.md");
});

test("Save writes nothing for an unedited tab: mixed line breaks stay as they are", async () => {
  const before = statSync(join(ws, "mixed.txt"));
  await clickRow("mixed.txt");
  await app.waitFor(async () => (await tabNames()).some((tab) => tab.includes("mixed.txt")), WAIT_LIMIT_MS, "the tab");
  await saveKey();
  await saveAll();
  await app.hostCaughtUp();
  assert.deepEqual(bytesOf("mixed.txt"), MIXED);
  assert.equal(statSync(join(ws, "mixed.txt")).ino, before.ino);
});

test("Save asks before writing over a file changed on disk, and writes nothing on no", async () => {
  await openFile(app, "draft.md");
  await typeAt(app, ".rich-editor-content", "start", "Mine. ");
  await app.waitFor(dirtyMark, WAIT_LIMIT_MS, "the unsaved mark");
  const theirs = "Draft text.\nAppended by another program.\n";
  writeFileSync(join(ws, "draft.md"), theirs);
  await saveKey();
  await answerQuestion(app, "File changed on disk", false);
  assert.equal(bytesOf("draft.md").toString(), theirs);
  assert.equal(await dirtyMark(), true);
  await saveKey();
  await answerQuestion(app, "File changed on disk", true);
  await app.waitFor(() => bytesOf("draft.md").toString().startsWith("Mine. Draft text."), WAIT_LIMIT_MS, "the save");
});
