import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, fillField, folderWith, openFile, openWorkspace, startIn } from "./workspacePage.mjs";

const BIBTEX = `@article{a,
  title={Deep Sea Fish},
  author={Smith, John and Doe, Jane},
  year={2020},
  journal={Marine Letters}
}
@book{b,
  title={Mountain Goats},
  author={Brown, Anna},
  year={1999},
  publisher={Hill Press}
}`;

let app;
let ws;

const fileText = () => readFileSync(join(ws, "refs.md"), "utf8");


const dialogText = () => app.exec(`return document.querySelector('[role="dialog"][aria-label="Bibliography"]')?.textContent ?? null`);

const editorState = () =>
  app.exec(
    `const root = document.querySelector(".rich-editor-content");
     return {
       citations: [...root.querySelectorAll('span[data-type="citation"]')].map((span) => span.textContent),
       bibliography: root.querySelector('.bibliography-block')?.textContent ?? null,
     };`,
  );

before(async () => {
  ws = folderWith("tv-references-", { "refs.md": "Intro paragraph.\n" });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("the citation manager imports BibTeX and inserts citations and a bibliography that are kept on saving", async () => {
  await openFile(app, "refs.md");
  await app.exec(`window.dispatchEvent(new CustomEvent("tindravel:open-bibliography"));`);
  await app.waitFor(async () => (await dialogText())?.includes("0 items"), 10000, "the citation manager");

  await clickButton(app, "Import BibTeX");
  await fillField(app, '[role="dialog"] textarea', BIBTEX);
  await clickButton(app, "Import Entries");
  await app.waitFor(async () => (await dialogText())?.includes("2 items"), 10000, "the imported entries");
  assert.match(await dialogText(), /Smith2020.*Brown1999/);

  await app.exec(`[...document.querySelectorAll('[role="dialog"] button')].filter((b) => b.textContent === "Insert").forEach((b) => b.click());`);
  await clickButton(app, "Insert Bibliography Block");
  await app.waitFor(async () => (await editorState()).bibliography?.startsWith("References"), 10000, "the bibliography");
  assert.deepEqual(await editorState(), {
    citations: ["(Smith et al., 2020)", "(Brown, 1999)"],
    bibliography: "ReferencesBrown (1999). Mountain Goats. Hill Press.Smith et al. (2020). Deep Sea Fish. Marine Letters.",
  });
  assert.ok(await dialogText(), "the dialog stays open while inserting");
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "citation-manager.png"));

  await app.pressKeys(["\uE00C"]);
  await app.waitFor(async () => (await dialogText()) === null, 10000, "the dialog to close on Escape");

  await clickButton(app, "Save");
  await app.waitFor(() => fileText().includes('data-type="bibliography"'), 10000, "the saved file");
  const saved = fileText();
  assert.match(saved, /Intro paragraph\./);
  assert.match(saved, /<span data-type="citation" citekey="Smith2020" author="Smith et al\." year="2020" data-title="Deep Sea Fish" source="Marine Letters"/);

  // Opened again from disk in a fresh page: both citations and the list are back.
  await openWorkspace(app, ws);
  await openFile(app, "refs.md");
  await app.waitFor(async () => (await editorState()).bibliography?.startsWith("References"), 15000, "the reopened bibliography");
  assert.deepEqual(await editorState(), {
    citations: ["(Smith et al., 2020)", "(Brown, 1999)"],
    bibliography: "ReferencesBrown (1999). Mountain Goats. Hill Press.Smith et al. (2020). Deep Sea Fish. Marine Letters.",
  });
  if (process.env.TV_SHOTS) await app.screenshot(join(process.env.TV_SHOTS, "bibliography.png"));
});
