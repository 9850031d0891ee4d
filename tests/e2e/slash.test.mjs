import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

const ENTER = "\uE007";
const ESCAPE = "\uE00C";

let app;
let ws;

const entries = () => app.exec(`return [...document.querySelectorAll(".tl-slash-menu.is-open [role=option]:not([hidden]) .tl-slash-label")].map((label) => label.textContent)`);
const menuShown = () => app.exec(`return document.querySelector(".tl-slash-menu.is-open") !== null`);
const lastBlock = () =>
  app.exec(`const block = document.querySelector(".rich-editor-content").lastElementChild;
    return [block.tagName, block.textContent]`);

async function waitForEntries(count) {
  await app.waitFor(async () => (await entries()).length === count, 15000, `${count} slash entries`);
  return entries();
}

before(async () => {
  ws = folderWith("tv-slash-", { "note.md": "Start.\n" });
  app = await startIn(ws);
  await openFile(app, "note.md");
  // Caret at the end of the text, then a new empty paragraph.
  await app.exec(
    `const root = document.querySelector(".rich-editor-content");
     root.focus();
     const text = root.querySelector("p").firstChild;
     document.getSelection().collapse(text, text.length);`,
  );
  await app.pressKeys([ENTER]);
});

after(() => closeAndRemove(app, ws));

test("a slash in an empty paragraph lists every command, the query filters them, Escape keeps the text", async () => {
  await app.pressKeys(["/"]);
  const all = await waitForEntries(42);
  assert.deepEqual(all.slice(0, 3), ["Heading 1", "Heading 2", "Heading 3"]);
  assert.equal(all.at(-1), "/merge");
  // The menu sits just below the caret and never takes the focus.
  const place = await app.exec(
    `const menu = document.querySelector(".tl-slash-menu").getBoundingClientRect();
     const caret = document.getSelection().getRangeAt(0).getBoundingClientRect();
     return { gap: Math.round(menu.top - caret.bottom), width: menu.width, inEditor: document.activeElement.closest(".rich-editor-content") !== null };`,
  );
  assert.deepEqual(place, { gap: 4, width: 260, inEditor: true });
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "slash.png"));

  await app.pressKeys([..."head"]);
  assert.deepEqual(await waitForEntries(4), ["Heading 1", "Heading 2", "Heading 3", "Table of Contents"]);
  await app.pressKeys([ESCAPE]);
  await app.waitFor(async () => !(await menuShown()), 15000, "the menu to close");
  assert.deepEqual(await lastBlock(), ["P", "/head"]);
});

test("running an entry replaces only the slash and its query", async () => {
  await app.pressKeys([ENTER, ..."Intro /he"]);
  // "he" is also in "Checklist" and in "Auto-generated heading list"; the first entry is highlighted.
  assert.deepEqual(await waitForEntries(5), ["Heading 1", "Heading 2", "Heading 3", "Checklist", "Table of Contents"]);
  await app.pressKeys([ENTER]);
  const intro = () =>
    app.exec(`const block = [...document.querySelector(".rich-editor-content").children].find((child) => child.textContent.startsWith("Intro"));
      return [block.tagName, block.textContent]`);
  await app.waitFor(async () => (await intro())[0] === "H1", 15000, "the heading");
  assert.deepEqual(await intro(), ["H1", "Intro "]);
  assert.equal(await menuShown(), false);
});
