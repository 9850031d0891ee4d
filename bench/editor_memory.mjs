// Memory of the web process while one 200-page Markdown document is opened and its tab closed again
// 30 times in the real program: the figure after the last close beside the one after the first.
// Each figure is read once the closed editor has been collected (a weak reference to it clears)
// and the process's memory has stopped moving: the garbage made to bring the collection about,
// and the editor itself, are out of it, whenever the collector happens to run.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { collectWatched, longMarkdown, openFile, openWorkspace, watchShownEditor } from "../tests/e2e/workspacePage.mjs";
import { processes, residentByKind, settledRssKiB, webProcess } from "./processes.mjs";

const CYCLES = Number(process.env.CYCLES ?? 30);
const PAGES = Number(process.env.PAGES ?? 200);
// Short paragraphs with a heading and a list now and then: about 22 blocks to a page.
const BLOCKS_PER_PAGE = 22;

const ws = tempDir("tv-bench-memory-");
writeFileSync(join(ws, "long.md"), longMarkdown(PAGES * BLOCKS_PER_PAGE, "A paragraph of a long document, with **bold** and _italic_ words in it, number"));
const app = await startApp();
const figures = [];
// Where the process's memory lies after the first close and after the last.
const kinds = [];
// Closes after which the editor was still in memory after a minute of collections.
const held = [];
try {
  await openWorkspace(app, ws);
  const page = webProcess(processes(app.driverPid));
  if (!page) throw new Error("no web process under this run's program");
  for (let cycle = 0; cycle < CYCLES; cycle++) {
    await openFile(app, "long.md");
    await watchShownEditor(app);
    await app.exec(`document.querySelector('[aria-label="Close long.md"]').click()`);
    await app.waitFor(() => app.exec(`return document.querySelector('[aria-label="Close long.md"]') === null`), 30000, "the closed tab");
    if ((await collectWatched(app)) > 0) held.push(cycle + 1);
    figures.push((await settledRssKiB([page])) / 1024);
    if (cycle === 0 || cycle === CYCLES - 1) kinds.push(residentByKind(page));
  }
} finally {
  await app.close();
  rmSync(ws, { recursive: true, force: true });
}
const [first, last] = [figures[0], figures.at(-1)];
console.log(`${PAGES}-page Markdown document opened and closed ${CYCLES} times: web process ${first.toFixed(0)} MiB after the first close, ` +
  `${last.toFixed(0)} MiB after the last (${((last / first - 1) * 100).toFixed(1)} %, goal within 10 %), highest ${Math.max(...figures).toFixed(0)} MiB`);
console.log(`after each close, MiB: ${figures.map((figure) => figure.toFixed(0)).join(" ")}`);
const growth = Object.keys(kinds[0]).map((kind) => `${kind} ${((kinds.at(-1)[kind] - kinds[0][kind]) / 1024).toFixed(1)}`);
console.log(`growth from the first close to the last by kind, MiB: ${growth.join(", ")}`);
if (held.length > 0) console.log(`the closed editor still in memory after the close(s) ${held.join(", ")}`);
