// The code editor in the real program: opening code files of short lines and typing in them
// (key at the start of a frame to that frame painted, the first key after opening included),
// beside the engine alone holding the same text in an editable column of one block per line.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { inPage, median, percentile, typeKeys } from "./editorSteps.mjs";

// Where typing goes in the code editor: the editable text of the code tab shown (the others stay
// in the page, hidden).
export const CODE_TEXT = ".workspace-editor:not([hidden] *) .cm-content";

const SIZES = [
  ["code64k.js", 64 * 1024],
  ["code1m.js", 1024 * 1024],
  ["code5m.js", 5 * 1024 * 1024],
];

// Short script lines, each a little different; the first names the file.
export function codeText(name, bytes) {
  const lines = [`// ${name}`];
  let size = lines[0].length + 1;
  for (let i = 0; size < bytes; i++) {
    const line = i % 40 === 0 ? "" : `const value${i} = compute(alpha, beta) + offset; // line ${i}`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n") + "\n";
}

export function writeCodeFiles(ws) {
  for (const [name, bytes] of SIZES) writeFileSync(join(ws, name), codeText(name, bytes));
}

// Click on the tree row to the first painted frame whose code editor shows the file's first line.
const openCodeTimed = (app, name) =>
  inPage(
    app,
    `const [name, done] = arguments;
     const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(name));
     const start = performance.now();
     row.click();
     const check = () => {
       const text = document.querySelector(${JSON.stringify(CODE_TEXT)});
       if (text && text.textContent.includes("// " + name)) requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
       else if (performance.now() - start > 120000) done(-1);
       else requestAnimationFrame(check);
     };
     requestAnimationFrame(check);`,
    [name],
  );

// The engine alone: the file's lines as one div each in an editable column over the page, in the
// code's font, to the first painted frame. The column stays until `removeLines`.
const showLines = (app, text) =>
  inPage(
    app,
    `const [text, done] = arguments;
     const scroller = document.createElement("div");
     scroller.id = "bench-code-lines";
     scroller.style.cssText = "position:fixed;inset:0;overflow:auto;z-index:1000;background:white";
     const column = document.createElement("div");
     column.className = "bench-code-column";
     column.contentEditable = "true";
     column.spellcheck = false;
     column.style.cssText = "white-space:pre;font-family:'Cascadia Code','JetBrains Mono',Consolas,monospace;font-size:15px;line-height:1.6;width:800px;padding:16px 20px";
     const html = text.split("\\n").map((line) => "<div>" + (line === "" ? "<br>" : line) + "</div>").join("");
     const start = performance.now();
     column.innerHTML = html;
     scroller.append(column);
     document.body.append(scroller);
     requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));`,
    [text],
  );
const removeLines = (app) => app.exec(`document.getElementById("bench-code-lines")?.remove()`);

// Back to the open tab of `name` from another tab: from the click on its row to the first painted
// frame, and the longest time between two frames in the two seconds from the click (what holds
// the window: the view shown again, the caret put back, the status bar's counts).
const returnTimed = (app, name) =>
  inPage(
    app,
    `const [name, done] = arguments;
     const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(name));
     const frames = [];
     const start = performance.now();
     const tick = () => {
       frames.push(performance.now() - start);
       if (frames.at(-1) < 2000) return requestAnimationFrame(tick);
       done({ first: frames[0], longest: Math.max(frames[0], ...frames.slice(1).map((at, i) => at - frames[i])) });
     };
     row.click();
     requestAnimationFrame(tick);`,
    [name],
  );

const figures = (samples) => `first key ${samples[0].toFixed(1)} ms, p50 ${median(samples).toFixed(1)} ms, p95 ${percentile(samples, 95).toFixed(1)} ms`;

// Each size: the file opened (a small file shown before), `keys` keys typed in its middle, then
// the engine alone on the same lines; over `runs` runs. Then going back to the 5 MiB file's tab
// from another, and opening the 1 MiB file, on its own.
export async function codeEditorSteps(app, { runs, keys, openSmall }) {
  console.log("code editor, key at the start of a frame to that frame painted (the first key after opening included):");
  const opens = [];
  const floorOpens = [];
  for (const [name, bytes] of SIZES) {
    const editor = [];
    const engine = [];
    let firsts = [];
    for (let run = 0; run < runs; run++) {
      await openSmall();
      const opened = await openCodeTimed(app, name);
      if (bytes === 1024 * 1024) opens.push(opened);
      const samples = await typeKeys(app, keys, "start", CODE_TEXT);
      firsts.push(samples[0]);
      editor.push(...samples);
      const shown = await showLines(app, codeText(name, bytes));
      if (bytes === 1024 * 1024) floorOpens.push(shown);
      engine.push(...(await typeKeys(app, keys, "start", "#bench-code-lines > div")));
      await removeLines(app);
    }
    const p95 = (values) => percentile(values, 95);
    console.log(`  ${Math.round(bytes / 1024)} KiB: editor ${figures(editor)} (first keys ${firsts.map((v) => v.toFixed(0)).join(", ")} ms)`);
    console.log(`    the engine alone, one block per line: ${figures(engine)} (editor p95 x${(p95(editor) / p95(engine)).toFixed(2)}, its slowest key x${(Math.max(...editor) / p95(engine)).toFixed(2)}; goal <= x1.50)`);
  }
  const returns = [];
  for (let run = 0; run < runs; run++) {
    await openSmall();
    returns.push(await returnTimed(app, SIZES.at(-1)[0]));
  }
  console.log(`  back to the 5 MiB code tab: first frame ${returns.map((r) => r.first.toFixed(0)).join(", ")} ms, longest between frames ${returns.map((r) => r.longest.toFixed(0)).join(", ")} ms (goal: < 100 ms beyond the engine's layout)`);
  console.log(`  open 1 MiB code file: median ${median(opens).toFixed(0)} ms, max ${Math.max(...opens).toFixed(0)} ms; the engine alone, one block per line: median ${median(floorOpens).toFixed(0)} ms (goal: editor < 1000 ms beside it)`);
}
