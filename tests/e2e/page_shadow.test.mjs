import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { readPng } from "./png.mjs";
import { clickButton, closeAndRemove, folderWith, openFile, startIn } from "./workspacePage.mjs";

let app;
let ws;

before(async () => {
  ws = folderWith("tv-shadow-", { "page.md": "One page.\n" });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

// Boxes drawn side by side over a plain background, at full size and scaled down as narrow
// windows draw the pages: each with a sheet's own shadow and with the box shadow it stands for.
const BOX = { width: 200, height: 150 };
const PLACES = [
  // Scaled down, the engine's own rounding of the two drawings differs a little more.
  { scale: 1, top: 40, sheet: 40, reference: 340, tolerance: 2 },
  { scale: 0.3, top: 300, sheet: 40, reference: 340, tolerance: 4 },
];

test("the sheets' shadow looks as a 12 px box shadow of 30 % black, at full size and scaled down", async () => {
  await openFile(app, "page.md", ".rich-editor-content");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelector(".tl-doc-sheet") !== null`), 15000, "a page");
  await app.exec(
    `const [box, places] = arguments;
     const sheet = document.querySelector(".tl-doc-sheet").style;
     const cover = document.createElement("div");
     cover.style.cssText = "position:fixed;inset:0;z-index:10000;background:#fff";
     for (const place of places) {
       const scaled = document.createElement("div");
       scaled.style.cssText = \`position:absolute;left:0;top:\${place.top}px;transform:scale(\${place.scale});transform-origin:top left\`;
       for (const [left, shadow] of [[place.sheet, { borderImage: sheet.borderImage }], [place.reference, { boxShadow: "0 0 12px rgba(0,0,0,0.3)" }]]) {
         const item = document.createElement("div");
         Object.assign(item.style, { position: "absolute", left: left + "px", top: "0px", width: box.width + "px", height: box.height + "px", background: "#f2e8d8", borderRadius: sheet.borderRadius }, shadow);
         scaled.append(item);
       }
       cover.append(scaled);
     }
     document.body.append(cover);`,
    [BOX, PLACES],
  );
  const file = join(ws, "shadow.png");
  await app.screenshot(file);
  const shot = readPng(readFileSync(file));
  for (const place of PLACES) {
    const s = place.scale;
    // Everything the shadow reaches, and a little more, around the box.
    const margin = Math.ceil(20 * s) + 2;
    let worst = 0;
    for (let y = place.top - margin; y < place.top + Math.ceil(BOX.height * s) + margin; y++) {
      for (let x = Math.floor(place.sheet * s) - margin; x < Math.ceil((place.sheet + BOX.width) * s) + margin; x++) {
        if (y < 0 || x < 0) continue;
        const ours = shot.at(x, y);
        const theirs = shot.at(x + Math.round((place.reference - place.sheet) * s), y);
        for (let c = 0; c < 3; c++) worst = Math.max(worst, Math.abs(ours[c] - theirs[c]));
      }
    }
    assert.ok(worst <= place.tolerance, `scale ${s}: a colour differs by ${worst} from the box shadow's`);
    // The shadow is there: just outside the box's left edge, halfway down, the white is darkened.
    const beside = shot.at(Math.floor(place.sheet * s) - 1, place.top + Math.round((BOX.height * s) / 2));
    assert.ok(beside[0] < 245, `scale ${s}: no shadow beside the box (${beside})`);
  }
});
