import assert from "node:assert/strict";
import { realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";

let app;

before(async () => {
  app = await startApp();
  await app.waitFor(() => app.exec("return document.querySelector('.tl-page') !== null"), 15000, "the landing page");
});

after(async () => {
  await app?.close();
});

// The first paint and the start of the page's module, on the page `app` shows now.
const firstViewOrder = (app) =>
  app.exec(`return {
    paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
    module: performance.getEntriesByName("page-module-start")[0]?.startTime,
    templates: document.querySelectorAll("template").length,
    views: document.querySelectorAll("#root > *").length,
  }`);

test("the views drawn at build time paint before the page's module runs: the landing page, then the workspace view", async () => {
  const first = await firstViewOrder(app);
  assert.ok(first.paint < first.module, JSON.stringify(first));
  assert.deepEqual({ templates: first.templates, views: first.views }, { templates: 0, views: 1 });

  const other = await startApp();
  try {
    await other.exec(`localStorage.setItem("tindravel-onboarded", "1"); location.reload();`);
    await other.waitFor(() => other.exec("return performance.getEntriesByName('page-module-start').length > 0 && document.querySelector('.tl-page') === null"), 15000, "the workspace view");
    const later = await firstViewOrder(other);
    assert.ok(later.paint < later.module, JSON.stringify(later));
    assert.deepEqual({ templates: later.templates, views: later.views }, { templates: 0, views: 1 });
    await other.waitFor(() => other.exec("return document.body.textContent.includes('Choose workspace folder')"), 15000, "the empty workspace");
  } finally {
    await other.close();
  }
});

// Where the page's lowest controls sit in the viewport.
const positions = () =>
  app.exec(
    `const bottom = (el) => el.getBoundingClientRect().bottom;
     const fresh = [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Open a fresh page"));
     return { fresh: bottom(fresh), cards: bottom(document.querySelector(".tl-shelf-cards")),
              footer: bottom(document.querySelector(".tl-footer")), height: window.innerHeight,
              sideways: document.getElementById("root").scrollWidth > document.getElementById("root").clientWidth };`,
  );

test("the landing page scrolls down to its last controls in the smallest window", async () => {
  await app.setWindowRect({ width: 600, height: 400 });
  await app.waitFor(() => app.exec("return window.innerWidth <= 600 && window.innerHeight <= 400"), 15000, "the small window");
  const before = await positions();
  assert.ok(before.fresh > before.height, `the button starts below the window: ${JSON.stringify(before)}`);

  // Long turns of the wheel, as a user would give them, down to the foot of the page. The
  // driver's wheel counts its travel from the first turn, so each turn goes further.
  let turns = 0;
  const end = await app.waitFor(async () => {
    const now = await positions();
    if (now.footer <= now.height + 1) return now;
    turns += 1;
    await app.wheelAt(300, 200, 2000 * turns);
    return null;
  }, 30000, "the foot of the page");
  // Everything down to the footer came by: the button and the cards too.
  const scrolled = before.footer - end.footer;
  assert.ok(scrolled >= before.fresh - before.height && scrolled >= before.cards - before.height, JSON.stringify({ before, end }));
  assert.equal(end.sideways, false);
});

test("the editors load when the landing page is left for a recent workspace, not while it shows", async () => {
  const root = realpathSync(tempDir("tv-landing-ws-"));
  writeFileSync(join(root, "note.md"), "# Kept\n");
  const other = await startApp();
  try {
    const recent = [{ name: "note.md", path: `${root}/note.md`, root, openedAt: Date.now() }];
    await other.exec(`localStorage.setItem("tindravel.recentFiles", arguments[0]); location.reload();`, [JSON.stringify(recent)]);
    await other.waitFor(() => other.exec("return document.querySelector('.tl-recent-row') !== null"), 15000, "the recent shelf");
    // Past the first paint: an observer made now hears of it after the page's own has.
    await other.execAsync(`const done = arguments[arguments.length - 1];
      new PerformanceObserver(() => setTimeout(done)).observe({ type: "paint", buffered: true });`);
    // Known by a rule of the editors' own, not by its file's name, which the bundler picks.
    const editorsStyle = () =>
      other.exec(`return [...document.styleSheets].some((sheet) =>
        [...sheet.cssRules].some((rule) => rule.selectorText?.includes("[data-node-view-wrapper][data-type]")))`);
    assert.equal(await editorsStyle(), false);

    await other.exec("document.querySelector('.tl-recent-row').click()");
    await other.waitFor(editorsStyle, 15000, "the editors' style sheet");
    await other.waitFor(
      () => other.exec("return document.querySelector('.rich-editor-content')?.textContent === 'Kept'"),
      15000,
      "the note in the editor",
    );
  } finally {
    await other.close();
    rmSync(root, { recursive: true, force: true });
  }
});
