// Rich editors that are gone from the window are gone from memory: closed tabs' editors and those
// left by a tab switch, with their views and documents, in the real window after a collection.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeAndRemove, collectWatched, folderWith, longMarkdown, openFile, startIn, watchShownEditor } from "./workspacePage.mjs";

let app;
let ws;

const PARAGRAPH = "A paragraph that runs on for a while, with **bold** words, _italic_ ones and a [link](https://example.org).";

before(async () => {
  ws = folderWith("tv-release-", {
    "long.md": longMarkdown(300, PARAGRAPH),
    "other.md": "Other.\n",
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("closed and switched-away rich editors, their elements and documents are collected", async () => {
  for (let cycle = 0; cycle < 3; cycle++) {
    await openFile(app, "long.md");
    await watchShownEditor(app);
    await app.exec(`document.querySelector('.editor-tab.is-active [aria-label="Close long.md"]').click()`);
    await app.waitFor(() => app.exec(`return document.querySelector('[aria-label="Close long.md"]') === null`), 15000, "the closed tab");

    await openFile(app, "long.md");
    await watchShownEditor(app);
    await openFile(app, "other.md");
  }
  assert.equal(await collectWatched(app), 0, "every watched editor, element and document is gone");
});
