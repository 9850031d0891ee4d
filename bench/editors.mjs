// The rich editor in the real program: opening a 1 MiB Markdown file and leaving it, and typing latency
// (key to the painted frame that shows it) in a 200-page document in document layout and in a
// 1-page document; and 200 pages, and 20 of them, holding footnotes, equations, a table of
// contents, citations and a bibliography beside the plain ones, in the editor and with the engine
// alone on each document's own markup; typing with the status bar shown and hidden, there and in
// a 5 MiB code file; typing in the 200 pages holding suggested edits with the suggestions panel
// open and closed, and with the comments sidebar open over 200 comments; the slash menu's opening
// and filtering in the 200 pages; typing with the formatting toolbar shown and hidden; typing in
// the 200 pages with suggesting mode on and off; the code editor's opening and typing beside the
// engine alone (codeEditor.mjs); replace all in the 1 MiB Markdown file and its undo; select all
// in it; all of a 256 KiB Markdown document made bold and centred, and their undo; Enter near
// its top and its undo; switching that file to document layout and back, and
// leaving it in document layout; opening a file that is one long list, or one long table, and
// Enter in it, and a long list ended near its start; opening a 1 MiB Markdown text of lines.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { clickButton, openWorkspace, withDocumentStore } from "../tests/e2e/workspacePage.mjs";
import { inPage, median, openFileTimed, percentile, typeKeys } from "./editorSteps.mjs";
import { CODE_TEXT, codeEditorSteps, writeCodeFiles } from "./codeEditor.mjs";

const RUNS = Number(process.env.RUNS ?? 5);
const KEYS = Number(process.env.KEYS ?? 60);


function bigMarkdown(bytes) {
  const parts = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const part =
      i % 20 === 0
        ? `## Section ${i}\n\n`
        : i % 7 === 0
          ? `- item ${i} with **bold** text\n- another _item_ ${i}\n\n`
          : `Paragraph ${i}: the quick brown fox jumps over the lazy dog, and [a link](https://example.com/${i}) follows.\n\n`;
    parts.push(part);
    size += part.length;
  }
  parts.push("The last paragraph.\n");
  return parts.join("");
}

// A file of one block made of `line(i)` lines, then a last paragraph.
function oneBlock(bytes, line) {
  const lines = [];
  for (let i = 0, size = 0; size < bytes; i++) {
    lines.push(line(i));
    size += lines[i].length;
  }
  return `${lines.join("")}\nThe last paragraph.\n`;
}

// Short paragraphs: about 200 Letter pages of text, none cut.
const pagesOfText = (lines) =>
  Array.from({ length: lines }, (_, i) => `Line ${i} of a long document, typed in page layout.`).join("\n\n") + "\n";

// The same lines with 200 suggested edits of two authors among them.
function pagesWithSuggestions(lines) {
  const parts = [];
  for (let i = 0; i < lines; i++) {
    const edit =
      i % 22 === 5
        ? ` <span data-edit-id="edit-${i}" data-edit-type="${i % 44 === 5 ? "insert" : "delete"}" data-edit-author="${i % 3 === 0 ? "Ann" : "Bob"}">suggested words</span>`
        : "";
    parts.push(`Line ${i} of a long document, typed in page layout.${edit}`);
  }
  return parts.join("\n\n") + "\n";
}

// The document blocks among the lines, as one document: a table of contents, `equations` headings
// and as many equations, `footnotes` footnotes, `citations` citations of a quarter as many sources,
// and a bibliography before the last line, each kind spread evenly. With fewer lines than the plain
// document, the blocks take the room of the removed text and the pages come out as many.
function pagesWithBlocks(lines, { footnotes, equations, citations }) {
  // `count` of the `lines` indexes, evenly apart.
  const every = (count, shift = 0) => (i) => ((i + shift) * count) % lines < count;
  const [heading, equation, note, cite] = [every(equations), every(equations, Math.floor(lines / equations / 3)), every(footnotes), every(citations)];
  const sources = citations / 4;
  const parts = ['<div data-type="table-of-contents" class="toc-block"></div>'];
  let sections = 0;
  let cited = 0;
  for (let i = 0; i < lines; i++) {
    if (heading(i)) parts.push(`## Chapter ${++sections}`);
    if (equation(i)) parts.push(`<div data-type="equation" latex="\\sum_{k=1}^{${i}} k = \\frac{${i}(${i}+1)}{2}"></div>`);
    if (i === lines - 1) parts.push('<div data-type="bibliography" class="bibliography-block"></div>');
    let line = `Line ${i} of a long document, typed in page layout.`;
    if (note(i)) line += ` <span data-type="footnote" footnoteid="fn-${i}" notetext="Note on line ${i}."></span>`;
    if (cite(i)) {
      const s = cited++ % sources;
      const year = 1990 + (s % 30);
      line += ` <span data-type="citation" citekey="Author${s}${year}" author="Author${s}" year="${year}" data-title="Title ${s}" source="Journal ${s % 7}"></span>`;
    }
    parts.push(line);
  }
  return parts.join("\n\n") + "\n";
}

// The formatting toolbar off the keystroke: typing with it shown and with it taken out of the
// rendering, in turns of a few keys, in the 200-page document (goal: p95 within 10 %), and in 20
// pages (goal p95 < 16 ms). Its selector still runs while it is hidden, so the difference is its
// drawing.
async function toolbarSteps(app, { typing, inLayout, figures }) {
  const p95 = (samples) => percentile(samples, 95);
  for (const [name, marker, sheets] of [["pages.md", "Line 4399", 190], ["pages20.md", "Line 439", 19]]) {
    await inLayout(name, marker, sheets);
    if (!(await app.exec(`return document.querySelector(".tl-ruler") !== null`))) throw new Error("no toolbar");
    const { shown, hidden } = await typing("start", ".rich-editor-content", KEYS * 8, ".tl-ruler");
    const pages = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
    console.log(`typing in ${name} (${pages} pages) with the toolbar, key at the start of a frame:`);
    console.log(`  shown ${figures(shown)}, hidden ${figures(hidden)} (p95 x${(p95(shown) / p95(hidden)).toFixed(2)}, goal <= x1.10; p95 goal < 16 ms in 20 pages)`);
  }
}

// Typing half a run of keys under each of `kinds` (made so by `setUp`) in turns, each turn
// starting with another one, so that all see the same machine load; the samples by kind.
async function inTurns(kinds, turns, setUp, typing) {
  const keys = Object.fromEntries(kinds.map((kind) => [kind, []]));
  for (let turn = 0; turn < turns; turn++) {
    for (let k = 0; k < kinds.length; k++) {
      const kind = kinds[(turn + k) % kinds.length];
      await setUp(kind);
      keys[kind].push(...(await typing("start", ".rich-editor-content", KEYS / 2)));
    }
  }
  return keys;
}

// Suggesting mode off the keystroke: typing in the 200-page document with it on (each key then
// goes in as a suggested insertion, and the track-changes panel is shown) and off, and on with the
// panel taken out of the rendering (the recording alone, the pages as wide as with it off), in
// turns, each turn starting with another one (goal: p95 on at most 10 % above off).
async function suggestingModeSteps(app, { typing, inLayout, figures }, turns) {
  await inLayout("pages.md", "Line 4399", 190);
  const panel = 'aside[aria-label="Track Changes"]';
  const setMode = async (on, panelShown) => {
    await withDocumentStore(app, `const state = store.getState(); if (state.tabs.find((tab) => tab.id === state.activeTabId)?.suggestingMode !== args[0]) state.toggleSuggestingMode();`, [on]);
    await app.waitFor(() => app.exec(`return !!document.querySelector(arguments[0]) === arguments[1]`, [panel, on]), 30000, "the track-changes panel");
    if (on) await app.exec(`document.querySelector(arguments[0]).style.display = arguments[1] ? "" : "none"`, [panel, panelShown]);
  };
  const keys = await inTurns(["on", "off", "recording"], turns, (kind) => setMode(kind !== "off", kind === "on"), typing);
  await setMode(false);
  if ((await app.exec(`return document.querySelectorAll(".rich-editor-content .suggested-insert").length`)) === 0) throw new Error("typing in suggesting mode made no suggestion");
  const pages = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
  const p95 = (kind) => percentile(keys[kind], 95);
  console.log(`typing in the ${pages}-page document, key at the start of a frame:`);
  console.log(`  suggesting mode on ${figures(keys.on)}, off ${figures(keys.off)} (p95 x${(p95("on") / p95("off")).toFixed(2)}, goal <= x1.10)`);
  console.log(`  on with the track-changes panel out of the rendering: ${figures(keys.recording)} (p95 x${(p95("recording") / p95("off")).toFixed(2)} of off)`);
}

// The lines with 200 suggested edits, and 200 comments on other lines.
const pagesWithComments = (lines) =>
  pagesWithSuggestions(lines)
    .split("\n\n")
    .map((line, i) =>
      i % 22 === 16
        ? line.replace("long document", `<span data-comment-id="comment-${i}" data-comment-text="Comment ${i} on this line" data-comment-author="Ann" data-comment-created-at="${Date.now()}">long document</span>`)
        : line,
    )
    .join("\n\n");

// Typing in 200 pages with the comments sidebar open over 200 comments, beside the suggestions
// panel open over 200 suggested edits and both closed, in turns in the same document, each turn
// starting with another one (goal: the sidebar adds no more to p95 than the suggestions panel).
async function commentsSidebarTyping(app, { typing, inLayout, figures }, turns) {
  await inLayout("comments.md", "Line 4399", 190);
  const show = async (which) => {
    await withDocumentStore(
      app,
      `const state = store.getState();
       if (state.showSuggestingPanel !== (args[0] === "panel")) state.toggleSuggestingPanel();
       if (state.showCommentsSidebar !== (args[0] === "sidebar")) state.toggleCommentsSidebar();`,
      [which],
    );
    await app.waitFor(
      () =>
        app.exec(
          `const which = arguments[0];
           return !!document.querySelector('aside[aria-label="Suggested Edits"]') === (which === "panel") &&
             (which === "sidebar" ? document.querySelectorAll("[data-comment-card]").length === 200 : !document.querySelector('aside[aria-label="Comments"]'));`,
          [which],
        ),
      30000,
      `the ${which}`,
    );
  };
  const keys = await inTurns(["sidebar", "panel", "closed"], turns, show, typing);
  await show("closed");
  const pages = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
  const added = (kind) => percentile(keys[kind], 95) - percentile(keys.closed, 95);
  console.log(`typing in a ${pages}-page document with 200 comments and 200 suggested edits, key at the start of a frame:`);
  console.log(`  comments sidebar open ${figures(keys.sidebar)}, suggestions panel open ${figures(keys.panel)}, both closed ${figures(keys.closed)}`);
  console.log(`  p95 added by the sidebar ${added("sidebar").toFixed(1)} ms, by the suggestions panel ${added("panel").toFixed(1)} ms (goal: sidebar <= panel)`);
}

// The slash menu in the 200-page document: "/" typed at the start of a frame to that frame painted
// with the menu in it, and each key of the query to the frame painted with the filtered list; beside
// them, in turns under the same load, a plain letter typed at the same place, and every other run
// the same keys with the menu taken out of the rendering: what the key costs without the menu's
// drawing. Each key goes through the editor's own key handling (a keydown event) before the
// browser types it.
async function slashMenuTimes(app, runs) {
  const samples = await inPage(
    app,
    `const [runs, done] = arguments;
     const root = document.querySelector(".rich-editor-content");
     const children = [...root.children];
     const target = children.slice(Math.floor(children.length / 2)).find((child) => child.tagName === "P");
     const drawn = { open: [], query: [] };
     const undrawn = { open: [], query: [] };
     const plain = [];
     const outOfRendering = document.head.appendChild(document.createElement("style"));
     const shown = () => document.querySelectorAll(".tl-slash-menu.is-open [role=option]:not([hidden])").length;
     const press = (key) => {
       if (root.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }))) document.execCommand("insertText", false, key);
     };
     // Each key at the start of a frame; "check" tells whether that frame shows what it should.
     const step = (key, into, check) =>
       new Promise((resolve, reject) =>
         requestAnimationFrame(() => {
           const start = performance.now();
           press(key);
           setTimeout(() => {
             if (!check()) return reject(new Error("the frame after " + key + " did not show the menu as expected"));
             into.push(performance.now() - start);
             resolve();
           }, 0);
         }),
       );
     const pause = () => new Promise((resolve) => setTimeout(resolve, 20));
     (async () => {
       root.focus();
       // An edit elsewhere keeps the document modified throughout, as when typing on in it: the
       // first edit after opening or saving also redraws the tab's modified marks, once.
       const elsewhere = children.find((child) => child.tagName === "P");
       document.getSelection().collapse(elsewhere.firstChild, 0);
       document.execCommand("insertText", false, "q");
       await pause();
       for (let run = 0; run < runs * 2; run++) {
         const { open, query } = run % 2 === 0 ? drawn : undrawn;
         outOfRendering.textContent = run % 2 === 0 ? "" : ".tl-slash-menu { display: none !important }";
         document.getSelection().collapse(target.firstChild, 0);
         await pause();
         await step("x", plain, () => shown() === 0);
         document.execCommand("delete");
         await pause();
         await step("/", open, () => shown() === 42);
         for (const [key, count] of [["h", 19], ["e", 5], ["a", 4], ["d", 4]]) {
           await pause();
           await step(key, query, () => shown() === count);
         }
         document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
         for (let i = 0; i < 5; i++) document.execCommand("delete");
       }
       outOfRendering.remove();
       document.getSelection().collapse(elsewhere.firstChild, 1);
       document.execCommand("delete");
       done({ drawn, undrawn, plain });
     })().catch((error) => done({ error: String(error) }));`,
    [runs],
  );
  if (samples.error) throw new Error(samples.error);
  const figures = (values) => `p50 ${median(values).toFixed(1)} ms, p95 ${percentile(values, 95).toFixed(1)} ms`;
  console.log("slash menu in the 200-page document, key at the start of a frame to that frame painted:");
  console.log(`  "/" to the painted menu: ${figures(samples.drawn.open)} (goal p95 < 16 ms)`);
  console.log(`  query key to the painted list: ${figures(samples.drawn.query)} (goal p95 < 16 ms)`);
  console.log(`  the same keys with the menu out of the rendering: "/" ${figures(samples.undrawn.open)}, query key ${figures(samples.undrawn.query)}`);
  console.log(`  a plain letter at the same place: ${figures(samples.plain)}`);
}

// From an action to the painted frame that shows it, and the longest gap between frames meanwhile:
// [ms, gap ms, gap after ms, longest timer ms]. `action` and `settled` are page script: what to do,
// and the condition met once it shows. The gap after is the longest in `afterMs` more of watching,
// for work the action leaves to later turns; the longest timer is the longest task of the page's
// own timers set meanwhile, which a gap can hide by falling in the same pause as the layout.
const watchedAction = (app, action, settled, afterMs = 0) =>
  inPage(app,
    `const finish = arguments[0];
     const timers = window.setTimeout;
     let longestTimer = 0;
     window.setTimeout = function (task, ...rest) {
       if (typeof task !== "function") return timers.call(window, task, ...rest);
       return timers.call(window, function (...args) {
         const began = performance.now();
         try {
           return task.apply(this, args);
         } finally {
           longestTimer = Math.max(longestTimer, performance.now() - began);
         }
       }, ...rest);
     };
     const done = (figures) => {
       window.setTimeout = timers;
       finish([...figures, longestTimer]);
     };
     let gap = 0;
     let gapAfter = 0;
     let last = performance.now();
     const start = last;
     // Until the condition is met, then the painted frame after it, then how long that took.
     let shown = "no";
     const watch = () => {
       const now = performance.now();
       if (typeof shown === "number") gapAfter = Math.max(gapAfter, now - last);
       else gap = Math.max(gap, now - last);
       last = now;
       if (shown === "no" && ${settled}) shown = "met";
       else if (shown === "met") shown = now - start;
       if (typeof shown === "number" && now - start >= shown + ${afterMs}) return done([shown, gap, gapAfter]);
       requestAnimationFrame(watch);
     };
     ${action}
     requestAnimationFrame(watch);`,
  );

// A page script: a key pressed in the rich editor (`init`: the key and its modifiers).
const keyInEditor = (init) =>
  `document.querySelector(".rich-editor-content").dispatchEvent(new KeyboardEvent("keydown", { ...${JSON.stringify(init)}, bubbles: true, cancelable: true }));`;

// The median of watched actions' times, and the longest gap of them all.
const watchedFigures = (pairs) => `median ${median(pairs.map(([ms]) => ms)).toFixed(0)} ms, longest frame gap ${Math.max(...pairs.map(([, gap]) => gap)).toFixed(0)} ms`;

// Long enough for an edited document's text to be written out after the edit, and for an opened
// one's blocks to be converted ahead of it.
const WRITE_OUT_WATCH_MS = 3000;
const SETTLE_MS = 10000;

// Replace all in the 1 MiB Markdown document (every "fox", about 10,000 of them) through the find
// bar, then its undo.
async function replaceAllTimes(app, openTimed) {
  await openTimed("big.md", "The last paragraph.");
  // As after a while of reading: the blocks' conversion ahead of the first write-out is over, so
  // the blocks the replacement changes are converted by the write-out alone.
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  const watched = (action, settled) => watchedAction(app, action, settled, WRITE_OUT_WATCH_MS);
  await app.exec(keyInEditor({ key: "f", ctrlKey: true }));
  await app.waitFor(() => app.exec(`return !!document.querySelector('[aria-label="Find"]')`), 10000, "the find bar");
  await app.exec(
    `const type = (label, value) => {
       const input = document.querySelector('[aria-label="' + label + '"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
       input.dispatchEvent(new Event("input", { bubbles: true }));
     };
     document.querySelector('[aria-label="Toggle replace"]').click();
     setTimeout(() => { type("Find", "fox"); type("Replace with", "cat"); }, 0);`,
  );
  await app.waitFor(() => app.exec(`return / of /.test(document.querySelector(".tl-find-counter")?.textContent ?? "")`), 30000, "the matches counted");
  const count = await app.exec(`return document.querySelector(".tl-find-counter").textContent.split(" of ")[1]`);
  // The last block with a match, which shows it again once the replacement is undone.
  await app.exec(`window.__benchLastFox = [...document.querySelector(".rich-editor-content").children].findLastIndex((block) => block.textContent.includes("fox"))`);
  const [replaced, replacedGap, replacedAfter, replacedTimer] = await watched(
    `[...document.querySelectorAll(".tl-find-bar button")].find((button) => button.textContent === "All").click();`,
    `document.querySelector(".tl-find-counter").textContent === "No matches"`,
  );
  await app.exec(`document.querySelector('[aria-label="Close (Esc)"]').click(); document.querySelector(".rich-editor-content").focus();`);
  const [undone, undoneGap, undoneAfter, undoneTimer] = await watched(
    keyInEditor({ key: "z", ctrlKey: true }),
    `document.querySelector(".rich-editor-content").children[window.__benchLastFox].textContent.includes("fox")`,
  );
  console.log(`replace all of ${count} matches in the ${Math.round(BIG_BYTES / 1024)} KiB Markdown document, to the painted frame: ${replaced.toFixed(0)} ms, longest frame gap ${replacedGap.toFixed(0)} ms, then ${replacedAfter.toFixed(0)} ms, the page's longest timer task ${replacedTimer.toFixed(0)} ms; undone in ${undone.toFixed(0)} ms, longest gap ${undoneGap.toFixed(0)} ms, then ${undoneAfter.toFixed(0)} ms, longest timer task ${undoneTimer.toFixed(0)} ms (the engine lays out every changed paragraph again; "then": the longest gap in the ${WRITE_OUT_WATCH_MS / 1000} s after, as the text is written out; goal for "then" and the timer tasks < 100 ms)`);
}

// Ctrl+A in the 1 MiB Markdown document, to the painted frame that shows the whole text selected,
// then the caret at its start again, each RUNS times.
async function selectAllTimes(app, openTimed) {
  await openTimed("big.md", "The last paragraph.");
  const editor = `document.querySelector(".rich-editor-content")`;
  await app.exec(`${editor}.focus()`);
  const times = { all: [], caret: [] };
  for (let run = 0; run < RUNS; run++) {
    times.all.push(
      await watchedAction(app,
        keyInEditor({ key: "a", ctrlKey: true }),
        `!${editor}.editor.state.selection.empty`,
      ),
    );
    times.caret.push(await watchedAction(app, `${editor}.editor.commands.setTextSelection(1);`, `${editor}.editor.state.selection.empty`));
  }
  console.log(`select all of the ${Math.round(BIG_BYTES / 1024)} KiB Markdown document: ${watchedFigures(times.all)}; back to a caret: ${watchedFigures(times.caret)} (the engine draws the selection over the whole text)`);
}

// All of a 256 KiB Markdown document made bold, then centred (Ctrl+A, then the key), each to the
// frame that shows its last paragraph changed, then undone, each RUNS times; beside the engine
// alone putting the text of every block of the same markup, all selected, in bold in a plain
// editable column.
async function formatAllTimes(app, openTimed) {
  await openTimed("mid.md", "The last paragraph.");
  await inNoteLayout(app);
  const editor = `document.querySelector(".rich-editor-content")`;
  const last = `[...${editor}.querySelectorAll("p")].at(-1)`;
  await app.exec(`${editor}.focus()`);
  const plainBold = () =>
    inPage(app,
      `const done = arguments[0];
       ${MARKUP_COLUMN}
       column.innerHTML = editor.innerHTML;
       document.body.append(scroller);
       getSelection().selectAllChildren(column);
       requestAnimationFrame(() => setTimeout(() => {
         const start = performance.now();
         for (const block of column.querySelectorAll("p, h1, h2, h3")) {
           const bold = document.createElement("strong");
           bold.append(...block.childNodes);
           block.append(bold);
         }
         requestAnimationFrame(() => setTimeout(() => {
           const took = performance.now() - start;
           scroller.remove();
           done(took);
         }, 0));
       }, 100));`,
    );
  // The whole text selected, and drawn so.
  const selectAll = async () => {
    await app.exec(keyInEditor({ key: "a", ctrlKey: true }));
    await new Promise((resolve) => setTimeout(resolve, 2000));
  };
  const times = { bold: [], boldUndo: [], centre: [], centreUndo: [], plain: [] };
  for (let run = 0; run < RUNS; run++) {
    await selectAll();
    times.bold.push(await watchedAction(app, keyInEditor({ key: "b", ctrlKey: true }), `!!${last}.querySelector("strong")`));
    times.boldUndo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `!${last}.querySelector("strong")`));
    await selectAll();
    times.centre.push(await watchedAction(app, keyInEditor({ key: "e", ctrlKey: true, shiftKey: true }), `${last}.style.textAlign === "center"`));
    times.centreUndo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `${last}.style.textAlign !== "center"`));
    times.plain.push(await plainBold());
  }
  console.log(`all of a ${Math.round(LONG_BLOCK_BYTES / 1024)} KiB Markdown document made bold: ${watchedFigures(times.bold)}; its undo: ${watchedFigures(times.boldUndo)}; centred: ${watchedFigures(times.centre)}; its undo: ${watchedFigures(times.centreUndo)}`);
  console.log(`  the engine alone, the text of every block of the same markup put in bold, all selected, in a plain editable column: median ${median(times.plain).toFixed(0)} ms (goal: no frame gap over 100 ms beyond the engine's own)`);
}

// Enter at the start of the tenth block of the 1 MiB Markdown document (to the painted frame that
// shows the new block), then its undo, each RUNS times.
async function newParagraphTimes(app, openTimed) {
  await openTimed("big.md", "The last paragraph.");
  const editor = `document.querySelector(".rich-editor-content")`;
  const count = `${editor}.childElementCount`;
  await app.exec(`${editor}.focus(); ${editor}.editor.commands.setTextSelection(${editor}.editor.state.doc.resolve(0).posAtIndex(9) + 1);`);
  const blocks = await app.exec(`return ${count}`);
  const times = { enter: [], undo: [] };
  for (let run = 0; run < RUNS; run++) {
    times.enter.push(await watchedAction(app, keyInEditor({ key: "Enter" }), `${count} === ${blocks + 1}`));
    times.undo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `${count} === ${blocks}`));
  }
  console.log(`Enter near the top of the ${Math.round(BIG_BYTES / 1024)} KiB Markdown document: ${watchedFigures(times.enter)}; its undo: ${watchedFigures(times.undo)}`);
}

// From a small note, a file opened from the tree: to the frame that shows its last paragraph
// with the document whole.
async function openedWhole(app, name) {
  const editor = `document.querySelector(".rich-editor-content")`;
  await openFileTimed(app, "small.md", "small");
  return watchedAction(app,
    `[...document.querySelectorAll(".tl-tree-row")].find((row) => row.textContent.includes(${JSON.stringify(name)})).click();`,
    `${editor}?.lastElementChild?.textContent.includes("The last paragraph.") && !${editor}.hasAttribute("aria-busy")`,
  );
}

// Files that are one long block: a list, a task list, a table and a quote. Each opened, to the
// frame that shows its last paragraph; then Enter at the start of its tenth item, in its tenth
// row's first cell or at the start of its tenth paragraph, to the frame that shows the new
// paragraph, and its undo, each RUNS times, with the longest gap in the seconds after, as the text
// is written out. A list is also ended at its tenth item (Enter in an empty item after it, which
// makes a paragraph between two lists), and that is undone.
async function longBlockTimes(app) {
  const editor = `document.querySelector(".rich-editor-content")`;
  const paragraphs = `${editor}.firstElementChild.getElementsByTagName("p").length`;
  const blocks = `${editor}.childElementCount`;
  for (const [name, what, depth] of [["list.md", "list", 2], ["tasks.md", "task list", 2], ["table.md", "table", 3], ["quote.md", "quote", 1]]) {
    const opens = [];
    const times = { enter: [], undo: [], end: [], endUndo: [] };
    for (let run = 0; run < RUNS; run++) {
      opens.push(await openedWhole(app, name));
      // Into the tenth item's paragraph, or the first cell's of the tenth row.
      await app.exec(`${editor}.focus(); ${editor}.editor.commands.setTextSelection(${editor}.editor.state.doc.resolve(1).posAtIndex(9) + ${depth});`);
      const count = await app.exec(`return ${paragraphs}`);
      times.enter.push(await watchedAction(app, keyInEditor({ key: "Enter" }), `${paragraphs} === ${count + 1}`, WRITE_OUT_WATCH_MS));
      times.undo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `${paragraphs} === ${count}`, WRITE_OUT_WATCH_MS));
      if (!what.endsWith("list")) continue;
      // An empty item after the tenth, by Enter at its end; then Enter in it, its undo, and the
      // first Enter's undo.
      await app.exec(`${editor}.editor.commands.setTextSelection(${editor}.editor.state.doc.resolve(1).posAtIndex(10) - 2);`);
      await app.exec(keyInEditor({ key: "Enter" }));
      const shown = await app.exec(`return ${blocks}`);
      times.end.push(await watchedAction(app, keyInEditor({ key: "Enter" }), `${blocks} === ${shown + 2}`, WRITE_OUT_WATCH_MS));
      times.endUndo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `${blocks} === ${shown}`, WRITE_OUT_WATCH_MS));
      await app.exec(keyInEditor({ key: "z", ctrlKey: true }));
    }
    const after = (pairs) => `then ${Math.max(...pairs.map(([, , gapAfter]) => gapAfter)).toFixed(0)} ms, longest timer task ${Math.max(...pairs.map(([, , , timer]) => timer)).toFixed(0)} ms`;
    console.log(`a ${Math.round(LONG_BLOCK_BYTES / 1024)} KiB Markdown file that is one ${what}: open ${watchedFigures(opens)}; Enter in it ${watchedFigures(times.enter)}, ${after(times.enter)}; its undo ${watchedFigures(times.undo)}, ${after(times.undo)} ("then": the longest gap in the ${WRITE_OUT_WATCH_MS / 1000} s after; goal for it and the timer tasks < 100 ms)`);
    if (times.end.length > 0) console.log(`  ended at its tenth item: ${watchedFigures(times.end)}, ${after(times.end)}; its undo ${watchedFigures(times.endUndo)}, ${after(times.endUndo)}`);
  }
}

// A Markdown text of lines with no blank line between them (a log, verse), one paragraph: opened,
// to the frame that shows its last paragraph with the document whole, RUNS times.
async function linesOpenTimes(app) {
  const opens = [];
  for (let run = 0; run < RUNS; run++) opens.push(await openedWhole(app, "lines.md"));
  console.log(`a ${Math.round(LINES_BYTES / 1024)} KiB Markdown text of lines, one paragraph: open ${watchedFigures(opens)}`);
}

// A long Markdown text, its inline marks and an address in every line, pasted into a small note
// as the window hands a paste over (to the frame that shows all its lines), then its undo, each
// RUNS times.
async function pasteTimes(app, openTimed) {
  const lines = [];
  for (let i = 0, size = 0; size < LONG_BLOCK_BYTES; i++) {
    lines.push(`Line ${i}: the **quick** brown fox _jumps_ over the \`lazy\` dog, see https://example.com/${i} and ~~more~~ text.`);
    size += lines[i].length + 1;
  }
  lines.push("The pasted end.");
  await openTimed("small.md", "small");
  const editor = `document.querySelector(".rich-editor-content")`;
  await app.exec(`${editor}.focus(); ${editor}.editor.commands.focus("end");`);
  const paste = `const data = new DataTransfer(); data.setData("text/plain", ${JSON.stringify(lines.join("\n"))});
    ${editor}.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`;
  const times = { paste: [], undo: [] };
  for (let run = 0; run < RUNS; run++) {
    times.paste.push(await watchedAction(app, paste, `${editor}.lastElementChild?.textContent === "The pasted end." && ${editor}.childElementCount >= ${lines.length}`));
    times.undo.push(await watchedAction(app, keyInEditor({ key: "z", ctrlKey: true }), `!${editor}.textContent.includes("The pasted end.")`));
  }
  console.log(`paste ${Math.round(LONG_BLOCK_BYTES / 1024)} KiB of Markdown text (${lines.length} lines, each with four marks and an address) into a small note: ${watchedFigures(times.paste)}; its undo: ${watchedFigures(times.undo)}`);
}

// The 1 MiB Markdown document switched to document layout (to the frame that shows its pages) and
// back to note layout, each way RUNS times.
const sheets = `document.querySelectorAll(".tl-doc-sheet").length`;
const click = (label) => `[...document.querySelectorAll("button")].find((button) => button.textContent.trim() === "${label}").click();`;

// The open document in note layout, if it was in document layout.
async function inNoteLayout(app) {
  if (await app.exec(`return ${sheets} > 0`)) await watchedAction(app, click("Note"), `${sheets} === 0`);
}

async function layoutSwitchTimes(app, openTimed) {
  await openTimed("big.md", "The last paragraph.");
  await inNoteLayout(app);
  const times = { toDocument: [], toNote: [] };
  for (let run = 0; run < RUNS; run++) {
    times.toDocument.push(await watchedAction(app, click("Document"), `${sheets} > 1`));
    times.toNote.push(await watchedAction(app, click("Note"), `${sheets} === 0`));
  }
  console.log(`the ${Math.round(BIG_BYTES / 1024)} KiB Markdown document to document layout: ${watchedFigures(times.toDocument)}; back to note layout: ${watchedFigures(times.toNote)} (the engine lays the whole text out again at the new width)`);
  // Left in document layout, with its pages drawn and its paragraphs cut at page ends.
  const leaves = [];
  for (let run = 0; run < RUNS; run++) {
    await watchedAction(app, click("Document"), `${sheets} > 1`);
    leaves.push(
      await watchedAction(app,
        `[...document.querySelectorAll(".tl-tree-row")].find((row) => row.textContent.includes("small.md")).click();`,
        `document.querySelector(".rich-editor-content")?.lastElementChild?.textContent.includes("small")`,
      ),
    );
    await openTimed("big.md", "The last paragraph.");
  }
  console.log(`  leaving it in document layout for a small file: ${watchedFigures(leaves)} (most of it the engine taking the laid-out text out of the page)`);
}

// Page script: `column`, an editable column with the editor's classes, inline style, spelling flag
// and width, inside `scroller`, a layer over the whole page; neither is in the document yet. No
// editor script runs on it, so what it costs is the engine's alone.
const MARKUP_COLUMN = `
  const editor = document.querySelector(".rich-editor-content");
  const scroller = document.createElement("div");
  scroller.id = "bench-markup";
  scroller.style.cssText = "position:fixed;inset:0;overflow:auto;z-index:1000;background:white";
  const column = document.createElement("div");
  column.className = editor.className;
  column.style.cssText = editor.style.cssText + ";width:" + editor.clientWidth + "px";
  column.contentEditable = "true";
  column.spellcheck = editor.spellcheck;
  scroller.append(column);`;

const ws = tempDir("tv-bench-editors-");
const BIG_BYTES = Number(process.env.BIG_BYTES ?? 1 << 20);
writeFileSync(join(ws, "big.md"), bigMarkdown(BIG_BYTES));
writeFileSync(join(ws, "pages.md"), pagesOfText(4400));
writeFileSync(join(ws, "small.md"), "small\n");
const LONG_BLOCK_BYTES = Number(process.env.LONG_BLOCK_BYTES ?? 256 << 10);
writeFileSync(join(ws, "mid.md"), bigMarkdown(LONG_BLOCK_BYTES));
writeFileSync(join(ws, "list.md"), oneBlock(LONG_BLOCK_BYTES, (i) => `- item ${i}: the quick brown fox jumps over the lazy dog\n`));
writeFileSync(join(ws, "table.md"), oneBlock(LONG_BLOCK_BYTES, (i) => (i === 0 ? "| name | value | note |\n| --- | ---: | --- |\n" : `| row ${i} | ${i * 7} | the quick brown fox |\n`)));
writeFileSync(join(ws, "tasks.md"), oneBlock(LONG_BLOCK_BYTES, (i) => `- [${i % 3 ? " " : "x"}] task ${i}: the quick brown fox jumps over the lazy dog\n`));
writeFileSync(join(ws, "quote.md"), oneBlock(LONG_BLOCK_BYTES, (i) => `> line ${i}: the quick brown fox jumps over the lazy dog\n>\n`));
const LINES_BYTES = 1 << 20;
writeFileSync(join(ws, "lines.md"), oneBlock(LINES_BYTES, (i) => `2026-12-17 10:00 line ${i} of the log: all is well\n`));
writeFileSync(join(ws, "pages20.md"), pagesOfText(440));
// As many pages as the plain documents (198 and 20 of them), the blocks in the room of 710 and 75 lines.
writeFileSync(join(ws, "blocks.md"), pagesWithBlocks(3690, { footnotes: 300, equations: 100, citations: 200 }));
writeFileSync(join(ws, "blocks20.md"), pagesWithBlocks(365, { footnotes: 30, equations: 10, citations: 20 }));
writeFileSync(join(ws, "suggestions.md"), pagesWithSuggestions(4400));
writeFileSync(join(ws, "comments.md"), pagesWithComments(4400));
const CODE_BYTES = 5 * 1024 * 1024;
const codeLine = "const value = compute(alpha, beta) + offset; // keep going\n";
writeFileSync(join(ws, "big.js"), codeLine.repeat(Math.ceil(CODE_BYTES / codeLine.length)).slice(0, CODE_BYTES));
writeCodeFiles(ws);
const app = await startApp();

try {
  await openWorkspace(app, ws);

  const openTimed = (name, marker) => openFileTimed(app, name, marker);
  const typing = (mode, selector = ".rich-editor-content", keys = KEYS, toggle = null) => typeKeys(app, keys, mode, selector, toggle);

  // The window's pauses while it opens: the gaps between its frames over 100 ms. The last one
  // holds the engine's first layout of the whole document.
  const framePauses = () => app.exec(`return window.__benchPauses`);
  await app.exec(
    `window.__benchPauses = [];
     let last = performance.now();
     const tick = () => {
       if (!window.__benchPauses) return;
       const now = performance.now();
       if (now - last > 100) window.__benchPauses.push(Math.round(now - last));
       last = now;
       requestAnimationFrame(tick);
     };
     requestAnimationFrame(tick);`,
  );
  // The page's longest steps in those pauses: the click's task, and one change of an editor's
  // document (putting a run of the opened one in). What else a pause holds is the engine's. In the
  // click's task, the engine's own part is taking the left document's nodes out of the page: the
  // page's part is the rest. The changes are also counted, and what they took in all.
  const NO_STEPS = "{ click: 0, change: 0, removing: 0, changes: 0, changing: 0 }";
  const SCRIPT_STEPS = `window.__benchSteps = ${NO_STEPS};
     let clicked = 0;
     let removing = 0;
     addEventListener("click", () => { clicked = performance.now(); removing = 0; }, true);
     addEventListener("click", () => {
       const steps = window.__benchSteps;
       const took = performance.now() - clicked;
       if (took > steps.click) Object.assign(steps, { click: took, removing });
     });
     const removeChild = Node.prototype.removeChild;
     Node.prototype.removeChild = function (child) {
       const started = performance.now();
       try { return removeChild.call(this, child); } finally { removing += performance.now() - started; }
     };
     const view = Object.getPrototypeOf(document.querySelector(".ProseMirror").editor.view);
     const dispatch = view.dispatch;
     view.dispatch = function (tr) {
       const started = performance.now();
       try { return dispatch.call(this, tr); } finally {
         const steps = window.__benchSteps;
         const took = performance.now() - started;
         Object.assign(steps, { change: Math.max(steps.change, took), changes: steps.changes + 1, changing: steps.changing + took });
       }
     };
     // The figures after these are taken without the wrappers.
     window.__benchUnwrap = () => {
       Node.prototype.removeChild = removeChild;
       view.dispatch = dispatch;
     };`;
  const scriptSteps = () => app.exec(`const steps = window.__benchSteps; window.__benchSteps = ${NO_STEPS}; return [steps.click, steps.change, steps.removing, steps.changes, steps.changing].map(Math.round)`);
  // What the engine alone takes to show the opened file: the editor's own markup, put as one
  // piece of HTML into the column, to the first painted frame; no conversion and no editor script.
  // Taken after each opening, so that the two see the page as it stands at the same point.
  const plainOpen = () =>
    inPage(app,
      `const done = arguments[0];
       ${MARKUP_COLUMN}
       const html = editor.innerHTML;
       const start = performance.now();
       column.innerHTML = html;
       document.body.append(scroller);
       requestAnimationFrame(() => setTimeout(() => {
         const took = performance.now() - start;
         scroller.remove();
         done(took);
       }, 0));`,
    );
  const opens = [];
  const plainOpens = [];
  const pauses = [];
  const openSteps = [];
  // Leaving the long document for a small one: to the frame that shows the small one.
  const leaves = [];
  const leavePauses = [];
  const leaveSteps = [];
  for (let run = 0; run < RUNS; run++) {
    await app.exec(`window.__benchPauses.length = 0`);
    const small = await openTimed("small.md", "small");
    if (run === 0) await app.exec(SCRIPT_STEPS);
    else {
      leaves.push(small);
      leavePauses.push(...(await framePauses()));
      leaveSteps.push(await scriptSteps());
    }
    await app.exec(`window.__benchPauses.length = 0; window.__benchSteps = ${NO_STEPS}`);
    opens.push(await openTimed("big.md", "The last paragraph."));
    pauses.push(await framePauses());
    openSteps.push(await scriptSteps());
    plainOpens.push(await plainOpen());
  }
  await app.exec(`window.__benchPauses = null; window.__benchUnwrap()`);
  // The longest click task with its removal, and the longest change.
  const longest = (steps) =>
    steps.reduce(([click, change, removing], [stepClick, stepChange, stepRemoving]) =>
      stepClick > click ? [stepClick, Math.max(change, stepChange), stepRemoving] : [click, Math.max(change, stepChange), removing],
    [0, 0, 0]);
  console.log(`open ${Math.round(BIG_BYTES / 1024)} KiB Markdown: median ${median(opens).toFixed(0)} ms, max ${Math.max(...opens).toFixed(0)} ms (goal < 1500 ms)`);
  const [openClick, openChange] = longest(openSteps);
  console.log(`  window pauses over 100 ms while opening, last run: ${pauses.at(-1).join(", ") || "none"} ms; in them, all runs, the longest click task ${openClick} ms and change of the document ${openChange} ms (goal: < 100 ms; the rest is the engine laying out what went in)`);
  const [leaveClick, leaveChange, leaveRemoving] = longest(leaveSteps);
  console.log(`  leaving it for a small file: median ${median(leaves).toFixed(0)} ms, max ${Math.max(...leaves).toFixed(0)} ms; window pauses over 100 ms, all runs: ${leavePauses.join(", ") || "none"} ms; in them, the longest click task ${leaveClick} ms, of which the engine taking the long document out of the page ${leaveRemoving} ms and the page ${leaveClick - leaveRemoving} ms; the longest change of a document ${leaveChange} ms`);

  console.log(`  the engine alone, the same markup in a plain editable column: median ${median(plainOpens).toFixed(0)} ms (editor x${(median(opens) / median(plainOpens)).toFixed(2)}, goal <= x1.50)`);
  // Where an opening's time goes: the page's changes of the document are the editor building the
  // view of each run; the rest is the converter's first blocks and the engine laying out and
  // drawing what went in between the runs.
  const changes = openSteps.map(([, , , count]) => count);
  const changing = openSteps.map(([, , , , took]) => took);
  console.log(`  of the opening, the page putting the document in: median ${median(changing)} ms in ${median(changes)} changes; the rest, the first blocks' conversion and the engine laying out and drawing each run, median ${median(opens.map((took, run) => took - changing[run])).toFixed(0)} ms`);

  // What the engine alone takes: an editable column of the document's paragraphs, laid out as in
  // document layout (a flex column of the same width, font and spacing) over the page, with no
  // editor script at all. With `hostIsParagraph` only the typed paragraph is editable: the engine
  // walks the whole text of the editable element on every key (the input method's surrounding
  // text), so the two lines together show what the size of that element costs.
  const plainColumn = (add, hostIsParagraph = false) =>
    app.exec(
      `const [add, hostIsParagraph] = arguments;
       const program = document.getElementById("root");
       if (!add) {
         program.style.display = "";
         return document.getElementById("bench-plain-column")?.remove();
       }
       const editor = document.querySelector(".rich-editor-content");
       const look = getComputedStyle(editor);
       const first = getComputedStyle(editor.firstElementChild);
       const scroller = document.createElement("div");
       scroller.id = "bench-plain-column";
       scroller.style.cssText = "position:fixed;inset:0;overflow:auto;z-index:1000;background:white";
       const column = document.createElement("div");
       column.contentEditable = String(!hostIsParagraph);
       column.spellcheck = editor.spellcheck;
       column.className = "bench-plain";
       column.style.cssText = \`display:flex;flex-direction:column;width:\${editor.clientWidth}px;font:\${look.font};line-height:\${look.lineHeight}\`;
       for (const block of editor.children) {
         const p = document.createElement("p");
         p.style.margin = \`\${first.marginTop} 0 0\`;
         p.textContent = block.textContent;
         column.append(p);
       }
       // The program's own page is taken out of the rendering, so only the column is measured.
       program.style.display = "none";
       if (hostIsParagraph) column.children[Math.floor(column.children.length / 2)].contentEditable = "true";
       scroller.append(column);
       document.body.append(scroller);`,
      [add, hostIsParagraph],
    );

  // The "start" measure holds the rendering only if a task queued in a frame callback runs after
  // that frame's rendering update: a size change made in the callback must have reached the
  // resize observers (which run after layout in the update) before the task runs.
  const renderedBeforeTask = () =>
    inPage(app,
      `const done = arguments[0];
       const probe = document.createElement("div");
       probe.style.cssText = "position:absolute;width:1px;height:1px";
       document.body.appendChild(probe);
       let sizes = 0;
       const observer = new ResizeObserver(() => sizes++);
       observer.observe(probe);
       requestAnimationFrame(() => requestAnimationFrame(() => {
         const before = sizes;
         probe.style.height = "2px";
         setTimeout(() => {
           observer.disconnect();
           probe.remove();
           done(sizes > before);
         }, 0);
       }));`,
    );

  const figures = (samples) => `p50 ${median(samples).toFixed(1)} ms, p95 ${percentile(samples, 95).toFixed(1)} ms`;
  const report = (what, next, start) => {
    console.log(`typing in ${what}:`);
    console.log(`  key at any moment to the next painted frame (includes the wait for the frame clock): ${figures(next)}`);
    console.log(`  key at the start of a frame to that frame painted: ${figures(start)} (goal p95 < 16 ms)`);
  };

  if (!(await renderedBeforeTask())) throw new Error("a task queued in a frame callback ran before that frame was rendered");
  await openTimed("small.md", "small");
  const small = { next: await typing("next"), start: await typing("start") };

  await openTimed("pages.md", "Line 4399");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= 200`), 60000, "200 pages");
  const pages = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
  report(`a ${pages}-page document`, await typing("next"), await typing("start"));
  const plainTyping = async (hostIsParagraph) => {
    await plainColumn(true, hostIsParagraph);
    const samples = await typing("start", ".bench-plain");
    await plainColumn(false);
    return figures(samples);
  };
  console.log(`  the engine alone, the same paragraphs in a plain editable column, key at the start of a frame: ${await plainTyping(false)}`);
  console.log(`  the engine alone, the same paragraphs with only the typed one editable, key at the start of a frame: ${await plainTyping(true)}`);

  // The status bar counts off the keystroke: typing with it shown and with it taken out of the
  // rendering, in turns, so that both see the same machine load.
  const barTyping = async (selector, keys, turns) => {
    const shown = [];
    const hidden = [];
    const showBar = (on) => app.exec(`document.querySelector("footer.tl-status-bar").style.display = arguments[0] ? "" : "none"`, [on]);
    // Each turn starts with the other one, so neither gains from going first.
    for (let turn = 0; turn < turns; turn++) {
      for (const on of turn % 2 === 0 ? [true, false] : [false, true]) {
        await showBar(on);
        (on ? shown : hidden).push(...(await typing("start", selector, keys)));
      }
    }
    await showBar(true);
    const p95 = (samples) => percentile(samples, 95);
    return `bar shown ${figures(shown)}, hidden ${figures(hidden)}, p95 difference ${(p95(shown) - p95(hidden)).toFixed(1)} ms (goal within 2 ms)`;
  };
  if (!(await app.exec(`return document.querySelector("footer.tl-status-bar") !== null`))) throw new Error("no status bar");
  console.log(`typing in the ${pages}-page document, key at the start of a frame: ${await barTyping(".rich-editor-content", KEYS / 2, 4)}`);
  report("a 1-page document", small.next, small.start);
  await slashMenuTimes(app, Math.max(10, RUNS * 4));

  // The document blocks beside the plain pages, in the same run: opening, and typing from the
  // start of a frame (goals: opening at most 25 % and typing p95 at most 10 % above the plain pages).
  const inLayout = async (name, marker, sheets) => {
    const took = await openTimed(name, marker);
    if (!(await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length > 0`))) await clickButton(app, "Document");
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".tl-doc-sheet").length >= arguments[0]`, [sheets]), 60000, `${sheets} pages`);
    // Formulas are typeset just after the first paint; typing is measured in the settled document.
    await app.waitFor(() => app.exec(`return [...document.querySelectorAll(".equation-block")].every((block) => block.querySelector(".equation-formula")?.shadowRoot?.querySelector(".katex"))`), 60000, "the typeset formulas");
    return took;
  };
  // The opened document's own markup in the column, the program's page out of the rendering, as
  // typing in the editor left it (the caret's paragraph). Typeset formulas live in shadow roots,
  // which the markup does not carry: they are copied over.
  const markupColumn = (add) =>
    app.exec(
      `const program = document.getElementById("root");
       if (!arguments[0]) {
         program.style.display = "";
         return document.getElementById("bench-markup")?.remove();
       }
       ${MARKUP_COLUMN}
       column.innerHTML = editor.innerHTML;
       const copies = column.querySelectorAll(".equation-formula");
       editor.querySelectorAll(".equation-formula").forEach((formula, i) => {
         if (!formula.shadowRoot || !copies[i]) return;
         const root = copies[i].attachShadow({ mode: "open" });
         root.adoptedStyleSheets = formula.shadowRoot.adoptedStyleSheets;
         root.innerHTML = formula.shadowRoot.innerHTML;
       });
       program.style.display = "none";
       document.body.append(scroller);`,
      [add],
    );
  // Each document as [name, its last line].
  const sideBySide = async (plain, blocks, sheets) => {
    const docs = [["plain", ...plain], ["blocks", ...blocks]];
    const opens = { plain: [], blocks: [] };
    const keys = { plain: [], blocks: [] };
    const engine = { plain: [], blocks: [] };
    const pages = {};
    for (let run = 0; run < Math.max(2, Math.ceil(RUNS / 2)); run++) {
      for (const [kind, name, last] of docs) {
        await openTimed("small.md", "small");
        opens[kind].push(await inLayout(name, last, sheets));
        keys[kind].push(...(await typing("start")));
        pages[kind] = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
        await markupColumn(true);
        engine[kind].push(...(await typing("start", "#bench-markup > div")));
        await markupColumn(false);
      }
    }
    // Blocks over plain, of a measure taken from each side's samples.
    const ratio = (samples, at) => (at(samples.blocks) / at(samples.plain)).toFixed(2);
    const p95 = (values) => percentile(values, 95);
    console.log(`${blocks[0]} (${pages.blocks} pages) beside ${plain[0]} (${pages.plain} pages):`);
    console.log(`  open: plain median ${median(opens.plain).toFixed(0)} ms, with blocks ${median(opens.blocks).toFixed(0)} ms (x${ratio(opens, median)}, goal <= x1.25)`);
    console.log(`  typing: plain ${figures(keys.plain)}, with blocks ${figures(keys.blocks)} (p95 x${ratio(keys, p95)}, goal <= x1.10)`);
    console.log(`  the engine alone, typing in each document's own markup: plain ${figures(engine.plain)}, with blocks ${figures(engine.blocks)} (p50 x${ratio(engine, median)}, p95 x${ratio(engine, p95)})`);
  };
  await sideBySide(["pages.md", "Line 4399"], ["blocks.md", "Line 3689"], 190);
  await sideBySide(["pages20.md", "Line 439"], ["blocks20.md", "Line 364"], 19);

  // Typing with the suggestions panel open, closed, and closed with an empty box of its width in
  // its place (what the narrower page costs by itself), in turns in the same document, each turn
  // starting with another one (goal: p95 with the panel at most 10 % above without it).
  const suggestionsPanelTyping = async (turns) => {
    await inLayout("suggestions.md", "Line 4399", 190);
    const showPanel = async (on) => {
      await withDocumentStore(app, `if (store.getState().showSuggestingPanel !== args[0]) store.getState().toggleSuggestingPanel();`, [on]);
      await app.waitFor(() => app.exec(`return !!document.querySelector('aside[aria-label="Suggested Edits"]') === arguments[0]`, [on]), 30000, "the panel");
    };
    const showSpace = (on) =>
      app.exec(
        `document.getElementById("bench-panel-space")?.remove();
         if (!arguments[0]) return;
         const space = document.createElement("div");
         space.id = "bench-panel-space";
         space.style.cssText = "width:256px;flex-shrink:0";
         document.querySelector(".rich-editor-scroll").after(space);`,
        [on],
      );
    const keys = await inTurns(["open", "closed", "space"], turns, async (kind) => {
      await showSpace(false);
      await showPanel(kind === "open");
      await showSpace(kind === "space");
    }, typing);
    await showSpace(false);
    await showPanel(false);
    const pages = await app.exec(`return document.querySelectorAll(".tl-doc-sheet").length`);
    const p95 = (kind) => percentile(keys[kind], 95);
    console.log(`typing in a ${pages}-page document with 200 suggested edits, key at the start of a frame:`);
    console.log(`  suggestions panel open ${figures(keys.open)}, closed ${figures(keys.closed)} (p95 x${(p95("open") / p95("closed")).toFixed(2)}, goal <= x1.10)`);
    console.log(`  closed with an empty box of the panel's width: ${figures(keys.space)} (panel open p95 x${(p95("open") / p95("space")).toFixed(2)} of it)`);
  };
  await suggestionsPanelTyping(6);
  await commentsSidebarTyping(app, { typing, inLayout, figures }, 6);
  console.log("The typing goal is judged on the measure from the start of a frame.");
  await toolbarSteps(app, { typing, inLayout, figures });
  await suggestingModeSteps(app, { typing, inLayout, figures }, 6);

  await codeEditorSteps(app, { runs: Math.max(2, Math.ceil(RUNS / 2)), keys: 20, openSmall: () => openTimed("small.md", "small") });

  await app.exec(`[...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes("big.js")).click();`);
  await app.waitFor(() => app.exec(`return document.querySelector(arguments[0])?.textContent.includes("keep going")`, [CODE_TEXT]), 120000, "the 5 MiB code file");
  console.log(`typing in a 5 MiB code file, key at the start of a frame: ${await barTyping(CODE_TEXT, KEYS / 2, 2)}`);
  await replaceAllTimes(app, openTimed);
  await selectAllTimes(app, openTimed);
  await formatAllTimes(app, openTimed);
  await newParagraphTimes(app, openTimed);
  await layoutSwitchTimes(app, openTimed);
  await longBlockTimes(app);
  await linesOpenTimes(app);
  await pasteTimes(app, openTimed);
} finally {
  await app.close();
  rmSync(ws, { recursive: true, force: true });
}
