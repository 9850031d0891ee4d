import assert from "node:assert/strict";
import { existsSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";
import { openWorkspace } from "./workspacePage.mjs";

const ENTER = "\uE007";

let app;
let root;

const waitUntil = (what, check) => app.waitFor(check, 15000, what);
const tabNames = () => app.exec("return [...document.querySelectorAll('.editor-tab')].map((tab) => tab.textContent.replace('✕', ''))");
const activeTab = () => app.exec("return document.querySelector('.editor-tab.is-active')?.textContent.replace('✕', '') ?? null");
const click = (selector) => app.exec("document.querySelector(arguments[0]).click()", [selector]);
const textOf = (selector) => app.exec("return document.querySelector(arguments[0])?.textContent ?? null", [selector]);
const typeKeys = (text) => app.pressKeys([...text]);
const shortcut = (init) => app.exec("window.dispatchEvent(new KeyboardEvent('keydown', Object.assign({ bubbles: true }, arguments[0])))", [init]);

async function openFromTree(name) {
  await app.exec(
    "[...document.querySelectorAll('.tl-tree-row')].find((row) => row.querySelector('.tl-tree-name').textContent === arguments[0]).click()",
    [name],
  );
  await waitUntil(`the tab of ${name}`, async () => (await activeTab()) === name);
}

// The caret at the end of the editor's last paragraph, with the editor focused.
const caretAtEnd = () =>
  app.exec(
    `const editor = document.querySelector(".rich-editor-content");
     editor.focus();
     const last = [...editor.querySelectorAll("p")].pop();
     const range = document.createRange();
     range.selectNodeContents(last);
     range.collapse(false);
     getSelection().removeAllRanges();
     getSelection().addRange(range);`,
  );

before(async () => {
  const ws = tempDir("tv-sessions-");
  writeFileSync(join(ws, "a.md"), "# Alpha\n");
  writeFileSync(join(ws, "b.md"), "# Beta\n\nend\n");
  writeFileSync(join(ws, "c.md"), "# Gamma\n");
  root = realpathSync(ws);
  app = await startApp();
  await openWorkspace(app, root);
});

after(async () => {
  await app?.close();
  if (root) rmSync(root, { recursive: true, force: true });
});

test("the open tabs are saved as a named session on disk and switched back to", async () => {
  await openFromTree("a.md");
  await openFromTree("b.md");
  await click("button[aria-label='Sessions']");
  await waitUntil("the name box to take the focus", () =>
    app.exec("return document.activeElement?.placeholder === 'Name this session (e.g. Chapter 3)…'"),
  );
  await typeKeys("Chapter 3");
  await app.pressKeys([ENTER]);
  const file = join(root, ".tindravel", "sessions.json");
  await waitUntil("sessions.json", () => existsSync(file) && readFileSync(file, "utf8").includes("Chapter 3"));
  const text = readFileSync(file, "utf8");
  const { sessions } = JSON.parse(text);
  assert.equal(text, JSON.stringify({ sessions }, null, 2));
  assert.deepEqual(Object.keys(sessions[0]), ["name", "openPaths", "activePath", "caretPositions", "savedAt"]);
  assert.deepEqual(sessions.map((session) => [session.name, session.openPaths, session.activePath]), [
    ["Chapter 3", [`${root}/a.md`, `${root}/b.md`], `${root}/b.md`],
  ]);
  await app.pressKeys(["\uE00C"]);
  await waitUntil("the panel to close", async () => !(await app.exec("return !!document.querySelector('[role=dialog][aria-label=Sessions]')")));

  await openFromTree("c.md");
  await app.exec("document.querySelector('button[aria-label=\"Close a.md\"]').click()");
  await waitUntil("a.md to close", async () => !(await tabNames()).includes("a.md"));
  await click("button[aria-label='Sessions']");
  await waitUntil("the session's row", () => app.exec("return !!document.querySelector('button[aria-label=\"Open session Chapter 3\"]')"));
  await click("button[aria-label='Open session Chapter 3']");
  await waitUntil("the session's tabs", async () => JSON.stringify(await tabNames()) === JSON.stringify(["a.md", "b.md"]));
  assert.equal(await activeTab(), "b.md");
});

test("a recorded macro is saved, replays Enter as a hard break and is kept after a reload", async () => {
  await openFromTree("b.md");
  await waitUntil("the editor", () => app.exec("return !!document.querySelector('.rich-editor-content p')"));
  await shortcut({ key: "M", ctrlKey: true, shiftKey: true });
  await waitUntil("the Record button", () => app.exec("return document.querySelector('[data-testid=macro-record]')?.disabled === false"));
  await click("[data-testid=macro-record]");
  await caretAtEnd();
  await app.pressKeys(["a", "b", "c", ENTER, "d"]);
  await waitUntil("the recording indicator", async () => (await textOf("[data-testid=macro-recording-indicator]")) === "Recording · 5 chars");
  await click("[data-testid=macro-stop]");
  await waitUntil("the captured state", async () => ((await textOf("[data-testid=macro-panel]")) ?? "").includes("Captured 5 characters. Name it to save."));
  await waitUntil("the name field to take the focus", () => app.exec("return document.activeElement?.dataset.testid === 'macro-name'"));
  await typeKeys("sig");
  await app.pressKeys([ENTER]);
  await waitUntil("the saved macro", () => app.exec("return document.querySelector('[data-testid=macro-item]')?.dataset.macroName === 'sig'"));

  await caretAtEnd();
  await click("[data-testid=macro-replay]");
  await waitUntil("the replayed text", () =>
    app.exec("const p = [...document.querySelectorAll('.rich-editor-content p')].pop().cloneNode(true); p.querySelectorAll('.ProseMirror-widget').forEach((w) => w.remove()); return p.innerHTML === 'dabc<br>d'"),
  );

  await app.exec("location.reload()");
  await waitUntil("the workspace", () => app.exec("return document.querySelectorAll('.tl-tree-row').length > 0"));
  // Pressed until the reloaded shell takes it: the tree can be drawn before its keys are heard.
  await waitUntil("the macro panel", async () => {
    await shortcut({ key: "m", ctrlKey: true, shiftKey: true });
    return app.exec("return !!document.querySelector('[data-testid=macro-panel]')");
  });
  await waitUntil("the kept macro", () => app.exec("return document.querySelector('[data-testid=macro-item]')?.dataset.macroName === 'sig'"));
  assert.equal(await textOf("[data-testid=macro-item] .font-mono"), "abc⏎d");
});
