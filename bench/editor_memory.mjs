// Memory of the web process while one 200-page Markdown document is opened and its tab closed again
// 30 times in the real program, after a collection each time: the figure after the last close
// beside the one after the first.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { collectGarbage, openFile, openWorkspace } from "../tests/e2e/workspacePage.mjs";
import { processes, rssKiB, webProcess } from "./processes.mjs";

const CYCLES = Number(process.env.CYCLES ?? 30);
const PAGES = Number(process.env.PAGES ?? 200);
// Short paragraphs with a heading and a list now and then: about 22 blocks to a page.
const BLOCKS_PER_PAGE = 22;
const block = (i) =>
  i % 20 === 0 ? `## Part ${i}` : i % 7 === 0 ? `- item ${i}\n- item ${i + 1}` : `Paragraph ${i} of a long document, with **bold** and _italic_ words in it.`;

const ws = tempDir("tv-bench-memory-");
writeFileSync(join(ws, "long.md"), `# Long\n\n${Array.from({ length: PAGES * BLOCKS_PER_PAGE }, (_, i) => block(i)).join("\n\n")}\n`);
const app = await startApp();
const figures = [];
try {
  await openWorkspace(app, ws);
  const page = webProcess(processes(app.driverPid));
  if (!page) throw new Error("no web process under this run's program");
  for (let cycle = 0; cycle < CYCLES; cycle++) {
    await openFile(app, "long.md");
    await app.exec(`document.querySelector('[aria-label="Close long.md"]').click()`);
    await app.waitFor(() => app.exec(`return document.querySelector('[aria-label="Close long.md"]') === null`), 30000, "the closed tab");
    await collectGarbage(app);
    figures.push(rssKiB([page]) / 1024);
  }
} finally {
  await app.close();
  rmSync(ws, { recursive: true, force: true });
}
const [first, last] = [figures[0], figures.at(-1)];
console.log(`${PAGES}-page Markdown document opened and closed ${CYCLES} times: web process ${first.toFixed(0)} MiB after the first close, ` +
  `${last.toFixed(0)} MiB after the last (${((last / first - 1) * 100).toFixed(1)} %, goal within 10 %), highest ${Math.max(...figures).toFixed(0)} MiB`);
console.log(`after each close, MiB: ${figures.map((figure) => figure.toFixed(0)).join(" ")}`);
