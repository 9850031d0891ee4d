// The header's controls in the real window at its default size and in smaller and larger ones:
// each is reachable where it is drawn, shows its whole label or icon, and "Document" works.
import assert from "node:assert/strict";
import { mkdirSync, realpathSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { tempDir } from "./harness.mjs";
import { closeAndRemove, openFile, startIn } from "./workspacePage.mjs";

let app;
let ws;

before(async () => {
  // A long path, which the header shows while there is room for it.
  ws = join(realpathSync(tempDir("tv-header-")), "a workspace folder with a rather long name", "and another one below it");
  mkdirSync(ws, { recursive: true });
  writeFileSync(join(ws, "note.md"), "A note.\n");
  app = await startIn(ws);
  await openFile(app, "note.md");
});

after(() => closeAndRemove(app, ws && join(ws, "../..")));

// Every header control with what a user meets at it: the element at its centre, whether its
// label or icon is drawn whole and inside the window.
const controls = () =>
  app.exec(`const header = document.querySelector(".editor-header");
    return [...header.querySelectorAll("button")].map((button) => {
      const r = button.getBoundingClientRect();
      const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      const face = button.querySelector("svg") ?? button;
      const f = face.getBoundingClientRect();
      return {
        name: button.getAttribute("aria-label") ?? button.textContent.trim(),
        reached: hit !== null && button.contains(hit),
        whole: button.scrollWidth <= button.clientWidth && f.width > 0 && f.left >= r.left - 0.5 && f.right <= r.right + 0.5,
        inside: r.left >= 0 && r.top >= 0 && r.right <= window.innerWidth + 0.5 && r.bottom <= window.innerHeight + 0.5,
      };
    });`);

const pressed = () => app.exec(`return document.querySelector('[title="Page-aware document layout"]').getAttribute("aria-pressed")`);

const clickCentre = async (selector) => {
  const r = await app.exec(`const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`, [selector]);
  await app.clickAt(r.x, r.y);
};

test("at 1100x750, 1280x800, 800x600 and 600x400 every header control is reached at its centre and drawn whole", async () => {
  const names = (await controls()).map((control) => control.name);
  assert.deepEqual(names, [
    "Open folder", "New note", "Note", "Document", "Save", "Macros", "Sessions", "Find in files", "Focus mode", "More actions",
    "Minimize", "Maximize", "Close",
  ]);
  for (const [width, height] of [[1100, 750], [1280, 800], [800, 600], [600, 400]]) {
    await app.setWindowRect({ width, height });
    await app.waitFor(() => app.exec("return window.innerWidth === arguments[0] && window.innerHeight === arguments[1]", [width, height]), 15000, `${width}x${height}`);
    const faults = (await controls()).filter((control) => !control.reached || !control.whole || !control.inside);
    assert.deepEqual(faults, [], `${width}x${height}`);
    assert.deepEqual((await controls()).map((control) => control.name), names, `the same controls in the same order at ${width}x${height}`);

    await clickCentre('[title="Page-aware document layout"]');
    await app.waitFor(async () => (await pressed()) === "true", 15000, `document layout at ${width}x${height}`);
    await clickCentre('[title="Freeform note layout"]');
    await app.waitFor(async () => (await pressed()) === "false", 15000, `note layout at ${width}x${height}`);
  }
});
