import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";
import { answerQuestion, clickRow as clickTreeRow } from "./workspacePage.mjs";

const UTF16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("line one\r\nline two\r\n", "utf16le")]);
const CRLF = Buffer.from("# Title\r\n\r\nbody ü\r\n", "utf8");
const SHOTS = join(tmpdir(), "tindravel-e2e-shots");

let app;
let root;

const rowNames = () => app.exec("return [...document.querySelectorAll('.tl-tree-row .tl-tree-name')].map((n) => n.textContent)");
const tabNames = () => app.exec("return [...document.querySelectorAll('.editor-tab button[aria-current], .editor-tab button:first-child')].map((b) => b.textContent)");
const activeTab = () => app.exec("return document.querySelector('.editor-tab.is-active')?.textContent ?? null");
const clickRow = (name, action) => clickTreeRow(app, name, action);
const clickButton = (label) =>
  app.exec("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]).click()", [label]);
const press = (init) => app.exec("window.dispatchEvent(new KeyboardEvent('keydown', Object.assign({ bubbles: true }, arguments[0])))", [init]);
const waitUntil = (what, check) => app.waitFor(check, 5000, what);
// Written a moment after the last change to the tabs.
const sessionText = () => readFileSync(join(root, ".tindravel", "session.json"), "utf8");

async function showWorkspace() {
  await waitUntil("the page", () => app.exec("return document.readyState === 'complete' && !!window.__TINDRAVEL_IPC__"));
  await waitUntil("the tree", () => app.exec("return document.querySelectorAll('.tl-tree-row').length > 0"));
}

before(async () => {
  const ws = tempDir("tv-ws-");
  mkdirSync(join(ws, "notes"));
  mkdirSync(join(ws, ".hidden"));
  writeFileSync(join(ws, "notes", "one.md"), "# One\n");
  writeFileSync(join(ws, "notes", "session.json"), "{}");
  writeFileSync(join(ws, ".hidden", "x.md"), "x");
  writeFileSync(join(ws, ".env"), "A=1");
  writeFileSync(join(ws, "session.json"), "{}");
  writeFileSync(join(ws, "b.md"), "bee\n");
  writeFileSync(join(ws, "A.md"), "# A\n");
  writeFileSync(join(ws, "utf16.txt"), UTF16);
  writeFileSync(join(ws, "crlf.md"), CRLF);
  root = realpathSync(ws);
  mkdirSync(SHOTS, { recursive: true });
  app = await startApp();
  await waitUntil("the landing page", () => app.exec("return document.body.textContent.includes('Import a notebook')"));
  await app.screenshot(join(SHOTS, "landing.png"));
  await app.exec("localStorage.setItem('tindravel.workspace.root', arguments[0]); location.reload();", [root]);
  await showWorkspace();
});

after(async () => {
  await app?.close();
  if (root) rmSync(root, { recursive: true, force: true });
});

test("the tree lists folders first, then files by name, without hidden entries", async () => {
  assert.deepEqual(await rowNames(), ["notes", "one.md", "A.md", "b.md", "crlf.md", "utf16.txt"]);
});

test("a UTF-16 LE file and a CRLF file are opened, and a save without edits leaves them as they are", async () => {
  for (const [name, bytes] of [["utf16.txt", UTF16], ["crlf.md", CRLF]]) {
    const before = statSync(join(root, name));
    await clickRow(name);
    await waitUntil(`the tab of ${name}`, async () => (await activeTab()) === `${name}✕`);
    await press({ key: "s", ctrlKey: true });
    await app.hostCaughtUp();
    assert.deepEqual(readFileSync(join(root, name)), bytes);
    assert.equal(statSync(join(root, name)).ino, before.ino, `${name} was not written again`);
  }
  assert.equal(await app.exec("return document.querySelector('.rich-editor-content').innerHTML"), "<h1>Title</h1><p>body ü</p>");
});

test("the session file records the open tabs, pretty-printed", async () => {
  const expected = {
    activePath: `${root}/crlf.md`,
    caretPositions: { [`${root}/utf16.txt`]: 0, [`${root}/crlf.md`]: 0 },
    openPaths: [`${root}/utf16.txt`, `${root}/crlf.md`],
    goals: {},
  };
  await waitUntil("the session file", () => sessionText() === JSON.stringify(expected, null, 2));
});

test("an edit keeps the UTF-16 LE encoding and the CRLF line breaks", async () => {
  await clickRow("utf16.txt");
  await waitUntil("the tab", async () => (await activeTab()) === "utf16.txt✕");
  await app.exec(
    `const editor = document.querySelector('.ProseMirror');
     editor.focus();
     const range = document.createRange();
     range.selectNodeContents(editor);
     range.collapse(true);
     getSelection().removeAllRanges();
     getSelection().addRange(range);
     document.execCommand('insertText', false, 'Edited ');`,
  );
  await waitUntil("the unsaved mark", () => app.exec("return !!document.querySelector('.editor-tab.is-active [aria-label=\"Unsaved changes\"]')"));
  await press({ key: "s", ctrlKey: true });
  await waitUntil("the save", () => readFileSync(join(root, "utf16.txt")).includes(Buffer.from("Edited", "utf16le")));
  const saved = readFileSync(join(root, "utf16.txt"));
  assert.deepEqual([...saved.subarray(0, 2)], [0xff, 0xfe]);
  const text = saved.subarray(2).toString("utf16le");
  assert.match(text, /^Edited line one\r\nline two/);
  assert.equal(text.replace(/\r\n/g, "").includes("\n"), false);
  writeFileSync(join(root, "utf16.txt"), UTF16);
});

test("new notes get unique names", async () => {
  await clickButton("New note");
  await waitUntil("Untitled.md", () => existsSync(join(root, "Untitled.md")));
  await waitUntil("its tab", async () => (await activeTab()) === "Untitled.md✕");
  await clickButton("New note");
  await waitUntil("Untitled 2.md", () => existsSync(join(root, "Untitled 2.md")));
  assert.equal(readFileSync(join(root, "Untitled 2.md"), "utf8"), "# Untitled\n\n");
  await waitUntil("its tab", async () => (await activeTab()) === "Untitled 2.md✕");
  await app.screenshot(join(SHOTS, "workspace.png"));
});

test("an entry is renamed from its row and deleted only after the question is answered yes", async () => {
  await app.exec("window.prompt = () => '  renamed.md  '");
  await clickRow("b.md", "rename");
  await waitUntil("the rename", () => existsSync(join(root, "renamed.md")));
  assert.equal(existsSync(join(root, "b.md")), false);
  await waitUntil("the renamed row", async () => (await rowNames()).includes("renamed.md"));

  await clickRow("renamed.md", "del");
  await answerQuestion(app, "Delete", false);
  assert.equal(existsSync(join(root, "renamed.md")), true);
  await clickRow("renamed.md", "del");
  await answerQuestion(app, "Delete", true);
  await waitUntil("the deletion", () => !existsSync(join(root, "renamed.md")));
  await waitUntil("the row to go", async () => !(await rowNames()).includes("renamed.md"));
});

test("a reload restores the tabs and the active tab", async () => {
  await clickRow("crlf.md");
  await waitUntil("the active tab", async () => (await activeTab()) === "crlf.md✕");
  const before = await tabNames();
  await waitUntil("the session to record the tabs", () => {
    const { activePath, openPaths } = JSON.parse(sessionText());
    return activePath === `${root}/crlf.md` && openPaths.length === before.length;
  });
  await app.exec("location.reload()");
  await showWorkspace();
  await waitUntil("the tabs", async () => (await tabNames()).length === before.length);
  assert.deepEqual(await tabNames(), before);
  assert.equal(await activeTab(), "crlf.md✕");
});
