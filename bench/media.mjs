// A note holding a 4.9 MiB attachment and a 10-minute recording, as Markdown and as JSON, beside
// the same note without them: typing latency (key at the start of a frame to that frame painted)
// and the longest task in the seconds after typing pauses, when the note is written out.
import { randomBytes } from "node:crypto";
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir } from "../tests/e2e/harness.mjs";
import { openWorkspace } from "../tests/e2e/workspacePage.mjs";
import { median, openFileTimed, percentile, typeKeys } from "./editorSteps.mjs";

const RUNS = Number(process.env.RUNS ?? 3);
const KEYS = Number(process.env.KEYS ?? 60);
const QUIET_MS = Number(process.env.QUIET_MS ?? 4000);

const LINES = Array.from({ length: 30 }, (_, i) => `Line ${i} of a note with media in it.`);
const dataUrl = (type, bytes) => `data:${type};base64,${randomBytes(bytes).toString("base64")}`;
// About 32 kbit/s of compressed speech for ten minutes.
const BLOCKS = [
  { type: "fileAttachmentBlock", attrs: { name: "report.pdf", size: 5_138_022, mimeType: "application/pdf", dataUrl: dataUrl("application/pdf", 5_138_022), path: null } },
  { type: "audioRecordingBlock", attrs: { dataUrl: dataUrl("audio/webm", 2_400_000), title: "Meeting", duration: 600 } },
];
const markdownBlock = ({ type, attrs }) => {
  const tag = type === "fileAttachmentBlock" ? "file-attachment" : "audio-recording";
  return `<div data-type="${tag}"${Object.entries(attrs).filter(([, v]) => v !== null).map(([k, v]) => ` ${k.toLowerCase()}="${v}"`).join("")}></div>`;
};
const paragraph = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });
const halves = (items, middle) => [...items.slice(0, 15), ...middle, ...items.slice(15)];

const ws = tempDir("tv-bench-media-");
writeFileSync(join(ws, "bare.md"), LINES.join("\n\n") + "\n");
writeFileSync(join(ws, "media.md"), halves(LINES, BLOCKS.map(markdownBlock)).join("\n\n") + "\n");
writeFileSync(join(ws, "bare.txt"), JSON.stringify({ type: "doc", content: LINES.map(paragraph) }));
writeFileSync(join(ws, "media.txt"), JSON.stringify({ type: "doc", content: halves(LINES.map(paragraph), BLOCKS) }));
writeFileSync(join(ws, "small.md"), "small\n");

// The longest gap between turns of the page's task loop while it is left alone.
const longestTask = (app) =>
  app.execAsync(
    `const [quiet, done] = arguments;
     const start = performance.now();
     let last = start;
     let longest = 0;
     const tick = () => {
       const now = performance.now();
       longest = Math.max(longest, now - last);
       last = now;
       if (now - start < quiet) setTimeout(tick, 0);
       else done(longest);
     };
     setTimeout(tick, 0);`,
    [QUIET_MS],
  );

const app = await startApp();
try {
  await openWorkspace(app, ws);
  const rows = [];
  for (const [label, bare, media] of [["Markdown", "bare.md", "media.md"], ["JSON", "bare.txt", "media.txt"]]) {
    const keys = { bare: [], media: [] };
    const pauses = { bare: [], media: [] };
    for (let run = 0; run < RUNS; run++) {
      for (const [kind, name] of [["bare", bare], ["media", media]]) {
        await openFileTimed(app, "small.md", "small");
        await openFileTimed(app, name, "Line 29");
        await longestTask(app);
        keys[kind].push(...(await typeKeys(app, KEYS, "start")));
        pauses[kind].push(await longestTask(app));
      }
    }
    const figures = (kind) => `typing p50 ${median(keys[kind]).toFixed(1)} ms, p95 ${percentile(keys[kind], 95).toFixed(1)} ms; longest task after a pause: median ${median(pauses[kind]).toFixed(0)} ms, max ${Math.max(...pauses[kind]).toFixed(0)} ms`;
    rows.push(`${label}: bare note: ${figures("bare")}`, `${label}: with a 4.9 MiB attachment and a 10-minute recording: ${figures("media")} (goal typing p95 < 16 ms)`);
  }
  for (const row of rows) console.log(row);
} finally {
  await app.close();
  rmSync(ws, { recursive: true, force: true });
}
