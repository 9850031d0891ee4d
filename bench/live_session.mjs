// A live session on a long document, two programs through the relay that the first one runs: the
// first starts it, the second joins its room, each timed from the click to the text all in, with
// the window's pauses meanwhile; beside the second program opening the same text as a file.
import { rmSync } from "node:fs";
import { startApp } from "../tests/e2e/harness.mjs";
import { clickButton, clickRow, folderReopening, longMarkdown, openCollabBar, openWorkspace, typeRoomId } from "../tests/e2e/workspacePage.mjs";
import { inPage, median } from "./editorSteps.mjs";

const RUNS = Number(process.env.RUNS ?? 3);
// About 500 KiB: the room's first message then holds about 1.4 MB, within the relay's 2 MiB frames.
const TEXT = `${longMarkdown(7000, "A paragraph of ordinary prose with a few more words in it to make a line or two")}\nThe last paragraph.\n`;
const LAST = "The last paragraph.";
const folders = [];

// A workspace whose session reopens `open` among `files`.
function workspace(files, open) {
  const ws = folderReopening("tv-bench-live-", files, open);
  folders.push(ws);
  return ws;
}

async function programIn(ws, env, marker) {
  const app = await startApp({ env });
  await openWorkspace(app, ws);
  await app.waitFor(() => app.exec(`return !!document.querySelector(".rich-editor-content")?.lastElementChild?.textContent.includes(arguments[0])`, [marker]), 60000, "the editor");
  return app;
}

// Runs `action` (page script) and watches the frames until `settled` (page script) holds in a
// painted frame: [ms, pauses over 100 ms, longest socket message task ms, longest change of the
// editor's document ms]. What else a pause holds is the engine's layout of what went in.
const watched = (app, action, settled) =>
  inPage(
    app,
    `const done = arguments[0];
     const steps = { message: 0, change: 0 };
     const slowest = (name, task) => function (...args) {
       const started = performance.now();
       try { return task.apply(this, args); } finally { steps[name] = Math.max(steps[name], performance.now() - started); }
     };
     const onmessage = Object.getOwnPropertyDescriptor(WebSocket.prototype, "onmessage");
     Object.defineProperty(WebSocket.prototype, "onmessage", { ...onmessage, set(task) { onmessage.set.call(this, task && slowest("message", task)); } });
     // The view binds its dispatch when made: the shown one is wrapped, and the class for one made meanwhile.
     const shown = document.querySelector(".rich-editor-content").editor.view;
     const views = [shown, Object.getPrototypeOf(shown)].map((view) => [view, view.dispatch]);
     for (const [view, dispatch] of views) view.dispatch = slowest("change", dispatch);
     const pauses = [];
     const start = performance.now();
     let last = start;
     let met = false;
     const watch = () => {
       const now = performance.now();
       if (now - last > 100) pauses.push(Math.round(now - last));
       last = now;
       if (met) {
         Object.defineProperty(WebSocket.prototype, "onmessage", onmessage);
         for (const [view, dispatch] of views) view.dispatch = dispatch;
         return done([now - start, pauses, steps.message, steps.change]);
       }
       met = ${settled};
       requestAnimationFrame(watch);
     };
     ${action}
     requestAnimationFrame(watch);`,
  );

const allIn = `(() => { const root = document.querySelector(".rich-editor-content"); return !!root?.lastElementChild?.textContent.includes(${JSON.stringify(LAST)}) && root.isContentEditable && !root.hasAttribute("aria-busy"); })()`;
const connected = `document.querySelector("[data-connected=yes]") !== null`;

function report(label, runs) {
  const times = runs.map(([ms]) => ms);
  console.log(`  ${label}: median ${median(times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms; window pauses over 100 ms, last run: ${runs.at(-1)[1].map((ms) => `${ms} ms`).join(", ") || "none"}; the longest socket message task ${Math.max(...runs.map(([, , message]) => message)).toFixed(0)} ms, change of the document ${Math.max(...runs.map(([, , , change]) => change)).toFixed(0)} ms`);
}

const starter = await programIn(workspace({ "long.md": TEXT }, "long.md"), { TINDRAVEL_COLLAB: "1" }, LAST);
// A short note of its own for each run: the one joined holds the room's text after.
const notes = Object.fromEntries(Array.from({ length: RUNS }, (_, run) => [`note${run}.md`, `My own short note ${run}.\n`]));
const joiner = await programIn(workspace({ ...notes, "same.md": TEXT }, "note0.md"), {}, "My own");
try {
  console.log(`a live session on a ${Math.round(TEXT.length / 1024)} KiB Markdown document, two programs through the relay:`);
  await openCollabBar(starter);
  const started = await watched(starter, `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Start Collab").click();`, connected);
  report("starting it, to connected", [started]);
  const room = await starter.exec(`return document.querySelector("[data-room-id]").textContent`);

  const opened = [];
  const joined = [];
  for (let run = 0; run < RUNS; run++) {
    await clickRow(joiner, `note${run}.md`);
    await joiner.waitFor(() => joiner.exec(`return document.querySelector(".rich-editor-content")?.textContent.includes(arguments[0])`, [`note ${run}.`]), 20000, "the short note");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await openCollabBar(joiner);
    await typeRoomId(joiner, room);
    joined.push(await watched(joiner, `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Join").click();`, `${connected} && ${allIn}`));
    await clickButton(joiner, "Stop");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    opened.push(await watched(joiner, `[...document.querySelectorAll(".tl-tree-row")].find((row) => row.textContent.includes("same.md")).click();`, allIn));
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  report("joining its room, to the room's text all in", joined);
  report("the same text opened as a file in that program", opened);
  console.log(`  joining x${(median(joined.map(([ms]) => ms)) / median(opened.map(([ms]) => ms))).toFixed(2)} of opening (the engine's layout of the text is in both)`);
} finally {
  await joiner.close();
  await starter.close();
  for (const ws of folders) rmSync(ws, { recursive: true, force: true });
}
