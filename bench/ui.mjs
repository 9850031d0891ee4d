// The page on a large workspace: time until the tree of 20,000 files is shown and until a 5 MiB
// file's tab shows its text, beside the same host commands called alone from the page.
import { mkdirSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";

const RUNS = Number(process.env.RUNS ?? 3);
const FOLDERS = 200;
const PER_FOLDER = 100;
const BIG = 5 * 1024 * 1024;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function workspace(files) {
  const root = tempDir("tv-bench-ui-");
  for (let f = 0; f < files / PER_FOLDER; f++) {
    const dir = join(root, `folder-${String(f).padStart(3, "0")}`);
    mkdirSync(dir);
    for (let i = 0; i < Math.min(PER_FOLDER, files); i++) writeFileSync(join(dir, `note-${i}.md`), "x");
  }
  const line = "The quick brown fox jumps over the lazy dog, again and again.\n";
  writeFileSync(join(root, "big.txt"), line.repeat(Math.ceil(BIG / line.length)).slice(0, BIG));
  return realpathSync(root);
}

// Milliseconds from the page's script start (its document loaded) until an element matches
// `selector`, polled on animation frames.
const untilShown = (app, selector) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
     const loaded = performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd;
     const poll = () => (document.querySelector(arguments[0]) ? done(performance.now() - loaded) : requestAnimationFrame(poll));
     poll();`,
    [selector],
  );

async function treeShown(app, root) {
  // No remembered tabs: the figure is the tree's alone.
  rmSync(join(root, ".tindravel"), { recursive: true, force: true });
  await app.exec("window.__before = true; localStorage.setItem('tindravel.workspace.root', arguments[0]); location.reload();", [root]);
  await app.waitFor(
    () => app.exec("return !window.__before && document.readyState === 'complete' && !!window.__TINDRAVEL_IPC__"),
    15000,
    "the reloaded page",
  );
  return untilShown(app, ".tl-tree-row");
}

const hostCall = (app, cmd, args) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
     const t0 = performance.now();
     window.__TINDRAVEL_IPC__.invoke(arguments[0], arguments[1]).then(() => done(performance.now() - t0), (e) => done(-1));`,
    [cmd, args],
  );

const big = workspace(FOLDERS * PER_FOLDER);
const small = workspace(PER_FOLDER);
const app = await startApp();
try {
  const pageTree = [];
  const hostTree = [];
  const pageOpen = [];
  const hostOpen = [];
  await treeShown(app, small); // warm-up: the first load of a page is slower
  for (let run = 0; run < RUNS; run++) {
    const baseline = await treeShown(app, small);
    const shown = await treeShown(app, big);
    pageTree.push(shown - baseline);
    hostTree.push(await hostCall(app, "fs_list_tree", { rootPath: big }));
    hostOpen.push(await hostCall(app, "fs_read_file", { path: `${big}/big.txt` }));
    // The file sits at the end of the tree: scroll there first.
    await app.execAsync(
      `const done = arguments[arguments.length - 1];
       const body = document.querySelector('.tl-tree-row').parentElement.parentElement;
       body.scrollTop = body.scrollHeight;
       const poll = () => (document.querySelector('.tl-tree-row[title$="/big.txt"]') ? done(true) : requestAnimationFrame(poll));
       poll();`,
    );
    const opened = await app.execAsync(
      `const done = arguments[arguments.length - 1];
       const row = document.querySelector('.tl-tree-row[title$="/big.txt"]');
       const t0 = performance.now();
       row.click();
       // Shown once the editor holds nearly all the text (its paragraphs drop the line breaks).
       const poll = () => {
         const editor = document.querySelector('.ProseMirror');
         if (editor && editor.textContent.length > ${BIG} * 0.9) done(performance.now() - t0);
         else requestAnimationFrame(poll);
       };
       poll();`,
    );
    pageOpen.push(opened);
  }
  const line = (what, page, host) =>
    console.log(
      `${what}: page ${median(page).toFixed(0)} ms, host command alone ${median(host).toFixed(0)} ms, page adds ${(
        (median(page) / median(host) - 1) * 100
      ).toFixed(0)}% (goal < 50%)`,
    );
  line(`tree of ${FOLDERS * PER_FOLDER} files shown`, pageTree, hostTree);
  line("5 MiB file shown in its tab", pageOpen, hostOpen);
} finally {
  await app.close();
  rmSync(big, { recursive: true, force: true });
  rmSync(small, { recursive: true, force: true });
}
process.exit(0);
