import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

const ASTRONAUT = "\u{1F9D1}\u200D\u{1F680}";
const ESCAPE = "\uE00C";

let app;
let ws;

before(async () => {
  ws = folderWith("tv-icon-", { "note.md": "A note.\n" });
  app = await startIn(ws);
  await openFile(app, "note.md");
});

after(() => closeAndRemove(app, ws));

// A real mouse click on the centre of the first element that `find` (a script) returns.
async function clickOn(find, what) {
  const point = await app.waitFor(
    () =>
      app.exec(
        `const element = (${find})();
         if (!element) return null;
         element.scrollIntoView({ block: "nearest" });
         const box = element.getBoundingClientRect();
         return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
      ),
    15000,
    what,
  );
  await app.clickAt(point.x, point.y);
}

const headerIcon = () => `() => document.querySelector(".rich-editor-note-meta button[aria-expanded]")`;
const pickerButton = (name) => `() => [...document.querySelectorAll('[role="dialog"][aria-label="Page Icon"] button')].find((b) => b.textContent === ${JSON.stringify(name)})`;
const pickerOpen = () => app.exec(`return document.querySelector('[role="dialog"][aria-label="Page Icon"]') !== null`);
const icon = () => app.exec(`const b = (${headerIcon()})(); return [b.title, b.textContent]`);

async function waitPicker(open, what) {
  await app.waitFor(async () => (await pickerOpen()) === open, 15000, what);
}

test("the note header's icon picks, shows and removes a page icon", async () => {
  assert.deepEqual(await icon(), ["Add icon", "\u{1F600}"]);

  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(true, "the picker");
  assert.equal(await app.exec(`return (${pickerButton("Remove")})() === undefined`), true);
  await clickOn(pickerButton(ASTRONAUT), "the astronaut");
  await waitPicker(false, "the picker to close on a choice");
  assert.deepEqual(await icon(), ["Change icon", ASTRONAUT]);

  // Escape, a press outside and a second press on the icon each close it, choosing nothing.
  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(true, "the picker");
  await app.pressKeys([ESCAPE]);
  await waitPicker(false, "the picker to close on Escape");
  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(true, "the picker");
  await clickOn(`() => document.querySelector(".tl-folio-marker")`, "the folio marker above the icon");
  await waitPicker(false, "the picker to close on a press outside");
  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(true, "the picker");
  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(false, "the picker to close on its icon");
  assert.deepEqual(await icon(), ["Change icon", ASTRONAUT]);

  await clickOn(headerIcon(), "the header's icon");
  await waitPicker(true, "the picker");
  assert.equal(await app.exec(`return (${pickerButton(ASTRONAUT)})().getAttribute("aria-pressed")`), "true");
  await clickOn(pickerButton("Remove"), "the remove button");
  await waitPicker(false, "the picker to close on removal");
  assert.deepEqual(await icon(), ["Add icon", "\u{1F600}"]);
});
