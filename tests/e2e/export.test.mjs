import assert from "node:assert/strict";
import { copyFileSync, existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";
import { clickButton, openFile, openWorkspace } from "./workspacePage.mjs";

let app;
let ws;

const LONG = Array.from({ length: 40 }, (_, i) => `Paragraph ${i} says a few words more than it needs to, so that the pages fill up.`).join("\n\n");


async function exportPdf() {
  await app.exec(`document.querySelector('[aria-label="More actions"]').click();`);
  await app.waitFor(() => app.exec(`return [...document.querySelectorAll('[role="menuitem"]')].some((b) => b.textContent === "Export PDF")`), 10000, "the menu");
  await clickButton(app, "Export PDF");
}

// The whole file once the writer has finished it.
async function pdfAt(path) {
  return app.waitFor(() => {
    if (!existsSync(path)) return null;
    const bytes = readFileSync(path);
    return bytes.subarray(-8).toString("latin1").includes("%%EOF") ? bytes : null;
  }, 60000, path);
}

const pageCount = (pdf) => pdf.toString("latin1").match(/\/Type \/Page\b(?!s)/g).length;

before(async () => {
  ws = tempDir("tv-export-");
  writeFileSync(join(ws, "notes.md"), `# Notes\n\n${LONG}\n`);
  writeFileSync(join(ws, "tool.py"), "x = 1\n");
  app = await startApp();
  await openWorkspace(app, ws);
});

after(async () => {
  await app?.close();
  if (ws) rmSync(ws, { recursive: true, force: true });
});

test("two exports of a document land side by side in Downloads, one PDF page per layout page", async () => {
  // A code editor stays mounted, hidden, behind the rich one.
  await openFile(app, "tool.py", ".workspace-editor");
  await openFile(app, "notes.md", ".rich-editor-content");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 2`), 15000, "the pages");
  const sheets = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);

  const downloads = join(app.home, "Downloads");
  await exportPdf();
  const first = await pdfAt(join(downloads, "notes.md.pdf"));
  await exportPdf();
  const second = await pdfAt(join(downloads, "notes.md (2).pdf"));

  for (const pdf of [first, second]) {
    assert.equal(pdf.subarray(0, 5).toString("latin1"), "%PDF-");
    assert.equal(pageCount(pdf), sheets);
  }
  assert.ok(readFileSync(join(downloads, "notes.md.pdf")).equals(first), "the first export is kept");
  if (process.env.TV_SHOTS) copyFileSync(join(downloads, "notes.md.pdf"), join(process.env.TV_SHOTS, "notes.md.pdf"));
  assert.equal(await app.exec(`return document.querySelector('[role="alert"]')?.textContent ?? null`), null);
});

test("the menu item is disabled for a code tab", async () => {
  await openFile(app, "tool.py", ".workspace-editor");
  await app.exec(`document.querySelector('[aria-label="More actions"]').click();`);
  const disabled = await app.waitFor(
    () => app.exec(`const item = [...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === "Export PDF"); return item ? String(item.disabled) : null;`),
    10000,
    "the menu",
  );
  assert.equal(disabled, "true");
  await app.exec(`document.querySelector('[aria-label="More actions"]').click();`);
});
