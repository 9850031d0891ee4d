// PDF export of document-layout files in the real program: time, peak memory, size per page.
import { existsSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { clickButton, openWorkspace } from "../tests/e2e/workspacePage.mjs";
import { processes, rssKiB } from "./processes.mjs";

const SIZES = (process.env.PAGES ?? "10,25,50").split(",").map(Number);
// Short paragraphs of ordinary text: about 22 to a Letter page.
const LINES_PER_PAGE = 22;

const document = (pages) =>
  Array.from({ length: pages * LINES_PER_PAGE }, (_, i) => `Line ${i} of a long document, exported to paper in page layout.`).join("\n\n") + "\n";

const ws = tempDir("tv-bench-pdf-");
for (const pages of SIZES) writeFileSync(join(ws, `doc${pages}.md`), document(pages));
const app = await startApp();
const rows = [];
try {
  await openWorkspace(app, ws);
  const downloads = join(app.home, "Downloads");
  for (const pages of SIZES) {
    const name = `doc${pages}.md`;
    await app.exec(`[...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(arguments[0])).click();`, [name]);
    await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content")?.textContent.includes("Line 1 ") ?? false`), 30000, name);
    await clickButton(app, "Document");
    const sheets = await app.waitFor(async () => {
      const n = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
      return n >= pages ? n : null;
    }, 60000, `${pages} pages`);
    const pids = processes(app.driverPid);
    const before = rssKiB(pids);
    let peak = before;
    const sampler = setInterval(() => (peak = Math.max(peak, rssKiB(pids))), 50);
    const start = Date.now();
    await app.exec(`document.querySelector('[aria-label="More actions"]').click();`);
    await clickButton(app, "Export PDF");
    const file = join(downloads, `${name}.pdf`);
    await app.waitFor(() => existsSync(file) && readFileSync(file).subarray(-8).toString("latin1").includes("%%EOF"), 300000, file);
    const seconds = (Date.now() - start) / 1000;
    clearInterval(sampler);
    const bytes = statSync(file).size;
    const pdfPages = readFileSync(file).toString("latin1").match(/\/Type \/Page\b(?!s)/g).length;
    rows.push({ pages: sheets, pdfPages, seconds, peakMiB: peak / 1024, growthMiB: (peak - before) / 1024, bytes });
  }
} finally {
  await app.close();
  rmSync(ws, { recursive: true, force: true });
}
for (const r of rows) {
  console.log(
    `${r.pages} layout pages -> ${r.pdfPages} PDF pages: ${r.seconds.toFixed(1)} s (goal < 30 s), ` +
      `peak resident ${r.peakMiB.toFixed(0)} MiB (+${r.growthMiB.toFixed(0)} MiB during the export), ` +
      `${(r.bytes / 1024 / 1024).toFixed(2)} MiB, ${(r.bytes / r.pdfPages / 1024).toFixed(0)} KiB a page`,
  );
}
