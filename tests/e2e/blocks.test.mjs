import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp } from "./harness.mjs";
import { clickButton, closeAndRemove, folderWith, openWorkspace, startIn } from "./workspacePage.mjs";

let app;
let ws;

// A Markdown file holding the blocks' HTML forms, with values that Markdown and the HTML
// sanitiser would otherwise mangle.
const FILE = [
  "# Intro",
  '<div data-type="table-of-contents" class="toc-block"></div>',
  'A claim.<span data-type="footnote" footnoteid="fn-1" notetext="Note: see page 2"></span> Dear <span data-type="merge-field" name="first.name"></span>, on <span data-type="smart-chip" chiptype="date" value="2024-05-01" display="May 1"></span>.',
  '<div data-type="equation" latex="\\frac{a}{b} &lt; 2"></div>',
  '<div data-type="callout" type="warning" text="Careful:&#10;&#10;two lines"></div>',
  '<div data-type="toggle" title="More" content="Hidden &amp; &quot;quoted&quot;" expanded="false"></div>',
  '<div data-type="columns" count="2" widths="[30,70]" contents="[&quot;left&quot;,&quot;right&quot;]"></div>',
  "## Details",
  "End.",
].join("\n\n");

const saved = () => readFileSync(join(ws, "blocks.md"), "utf8");

async function openBlocks() {
  await app.exec(
    `const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes("blocks.md"));
     row.click();`,
  );
  // Formulas are typeset just after the document is first shown.
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content .equation-formula")?.shadowRoot?.querySelector(".katex-html") != null`), 15000, "the blocks");
}

// What the opened blocks show.
const shown = () =>
  app.exec(
    `const root = document.querySelector(".rich-editor-content");
     const all = (selector) => [...root.querySelectorAll(selector)];
     return JSON.stringify({
       tocs: all(".toc-block").map((toc) => all(".toc-entry").filter((entry) => toc.contains(entry)).map((entry) => entry.textContent)),
       footnotes: all('span[data-type="footnote"]').map((marker) => [marker.textContent, marker.title]),
       merge: all(".merge-field").map((field) => field.textContent),
       chips: all(".smart-chip").map((chip) => [chip.textContent, chip.title]),
       equations: all(".equation-formula").filter((formula) => formula.shadowRoot?.querySelector(".katex-html")).length,
       callout: all(".callout-block textarea").map((area) => area.value),
       toggle: all(".toggle-block input").map((input) => input.value).concat(all(".toggle-block textarea").map((area) => area.value)),
       columns: all(".columns-cell").map((cell) => [cell.style.width, cell.querySelector("textarea").value]),
     });`,
  ).then(JSON.parse);

before(async () => {
  ws = folderWith("tv-blocks-", {
    "blocks.md": FILE,
    "paged.md": ['<div data-type="equation" latex="x"></div>', ...Array.from({ length: 80 }, (_, i) => `Short paragraph ${i}.`)].join("\n\n"),
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("the blocks of a Markdown file are shown, edited, saved and opened again", async () => {
  await openBlocks();
  assert.deepEqual(await shown(), {
    tocs: [["Intro", "Details"]],
    footnotes: [["1", "Note: see page 2"]],
    merge: ["{{first.name}}"],
    chips: [["May 1", "date: 2024-05-01"]],
    equations: 1,
    callout: ["Careful:\n\ntwo lines"],
    toggle: ["More"],
    columns: [["30%", "left"], ["70%", "right"]],
  });
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "blocks.png"));
  // The formula is typeset with the typesetter's own fonts, loaded from the program.
  const fonts = await app.execAsync(
    `const done = arguments[0];
     document.fonts.ready.then(() => done([...document.fonts].filter((face) => face.family.includes("KaTeX") && face.status === "loaded").length));`,
  );
  assert.ok(fonts > 0, "no KaTeX font loaded");
  assert.equal(await app.exec(`return getComputedStyle(document.querySelector(".equation-formula").shadowRoot.querySelector(".mord")).fontFamily.includes("KaTeX")`), true);

  // The equation: a double-click opens its source, typed keys replace it, Enter confirms.
  await app.exec(`document.querySelector(".equation-block").dispatchEvent(new MouseEvent("dblclick", { bubbles: true }))`);
  await app.waitFor(() => app.exec(`return document.activeElement?.closest(".equation-block") !== null && document.activeElement.tagName === "TEXTAREA"`), 10000, "the equation's field");
  assert.equal(await app.exec(`return document.activeElement.value`), "\\frac{a}{b} < 2");
  await app.pressKeys([..."x^2", "\uE007"]);
  await app.waitFor(() => app.exec(`return document.querySelector(".equation-formula")?.shadowRoot?.querySelector(".katex-html")?.textContent.includes("x")`), 10000, "the new formula");

  // The footnote: a click asks for the note (the prompt answered here) and changes it.
  const marker = await app.exec(
    `window.prompt = (question, current) => { window.asked = [question, current]; return "Edited: note"; };
     const element = document.querySelector('span[data-type="footnote"]');
     element.scrollIntoView({ block: "center" });
     const box = element.getBoundingClientRect();
     return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
  );
  await app.clickAt(marker.x, marker.y);
  await app.waitFor(() => app.exec(`return document.querySelector('span[data-type="footnote"]').title === "Edited: note"`), 10000, "the edited note");
  assert.deepEqual(await app.exec(`return window.asked`), ["Edit footnote:", "Note: see page 2"]);

  // A second table of contents through the window event, at the caret.
  await app.exec(
    `const root = document.querySelector(".rich-editor-content");
     root.focus();
     const last = root.lastElementChild.firstChild;
     document.getSelection().collapse(last, last.length);
     window.dispatchEvent(new CustomEvent("tindravel:insert-toc"));`,
  );
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".rich-editor-content .toc-block").length === 2`), 10000, "the inserted table of contents");

  await clickButton(app, "Save");
  await app.waitFor(() => saved().includes("notetext=\"Edited: note\""), 10000, "the saved file");
  const text = saved();
  assert.match(text, /<div data-type="equation" latex="x\^2"><\/div>/);
  assert.match(text, /text="Careful:&#10;&#10;two lines"/);
  assert.equal(text.match(/data-type="table-of-contents"/g).length, 2);

  // Opened again in a new window: everything as it was left.
  await app.close();
  app = await startApp();
  await openWorkspace(app, ws);
  await openBlocks();
  assert.deepEqual(await shown(), {
    tocs: [["Intro", "Details"], ["Intro", "Details"]],
    footnotes: [["1", "Edited: note"]],
    merge: ["{{first.name}}"],
    chips: [["May 1", "date: 2024-05-01"]],
    equations: 1,
    callout: ["Careful:\n\ntwo lines"],
    toggle: ["More"],
    columns: [["30%", "left"], ["70%", "right"]],
  });
  assert.equal(await app.exec(`return document.querySelector(".equation-formula").shadowRoot.querySelector(".katex-html").textContent.includes("x")`), true);
});

test("a block that grows by itself moves the page ends after it", async () => {
  await app.exec(
    `const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes("paged.md"));
     row.click();`,
  );
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content .equation-formula")?.shadowRoot?.querySelector(".katex") != null`), 15000, "the formula");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 10000, "the pages");
  // The first block pushed to the next page, by its text.
  const firstPushed = () =>
    app.exec(`return [...document.querySelector(".rich-editor-content").children].find((block) => block.hasAttribute("data-pb-margin"))?.textContent ?? null`);
  const before = await firstPushed();
  assert.match(before, /^Short paragraph \d+\.$/);
  // Opening the source field makes the block taller without any change to the document.
  await app.exec(`document.querySelector(".equation-block").dispatchEvent(new MouseEvent("dblclick", { bubbles: true }))`);
  await app.waitFor(() => app.exec(`return document.querySelector(".equation-block textarea") !== null`), 10000, "the equation's field");
  await app.waitFor(async () => (await firstPushed()) !== before, 10000, "a page end moved by the taller block");
  const after = await firstPushed();
  assert.ok(Number(after.match(/\d+/)[0]) < Number(before.match(/\d+/)[0]), `${after} after ${before}`);
});
