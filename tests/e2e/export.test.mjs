import assert from "node:assert/strict";
import { copyFileSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp } from "./harness.mjs";
import { clickButton, closeAndRemove, folderWith, openFile, openWorkspace, withDocumentStore } from "./workspacePage.mjs";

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

// The JPEG drawn on the PDF's last page: each page carries one image, in page order.
function lastPageImage(pdf) {
  const text = pdf.toString("latin1");
  const heads = [...text.matchAll(/\/Subtype \/Image[^]*?\/Length (\d+)[^]*?stream\r?\n/g)];
  const last = heads[heads.length - 1];
  const start = last.index + last[0].length;
  return pdf.subarray(start, start + Number(last[1]));
}

// The page image read by the web view: per row, the leftmost dark pixel (-1 for none) and the
// number of red pixels.
const readPage = (jpeg) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
     const image = new Image();
     image.onload = () => {
       const canvas = document.createElement("canvas");
       canvas.width = image.naturalWidth;
       canvas.height = image.naturalHeight;
       const context = canvas.getContext("2d");
       context.drawImage(image, 0, 0);
       const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
       const left = [];
       const red = [];
       for (let y = 0; y < canvas.height; y++) {
         let first = -1;
         let reds = 0;
         for (let x = 0; x < canvas.width; x++) {
           const [r, g, b] = data.subarray((y * canvas.width + x) * 4, (y * canvas.width + x) * 4 + 3);
           if (r > 200 && g < 80 && b < 80) reds++;
           else if (first < 0 && r + g + b < 3 * 130) first = x;
         }
         left.push(first);
         red.push(reds);
       }
       done({ left, red });
     };
     image.onerror = () => done(null);
     image.src = "data:image/jpeg;base64," + arguments[0];`,
    [jpeg.toString("base64")],
  );

// Runs of rows with dark pixels: the lines of text, each with its leftmost pixel.
function textLines({ left, red }) {
  const lines = [];
  let current = null;
  left.forEach((x, y) => {
    if (x >= 0 && red[y] === 0) {
      if (!current) lines.push((current = { top: y, left: x }));
      current.left = Math.min(current.left, x);
    } else current = null;
  });
  return lines;
}

const redPng = (width, height) =>
  app.exec(
    `const canvas = document.createElement("canvas");
     canvas.width = arguments[0];
     canvas.height = arguments[1];
     const context = canvas.getContext("2d");
     context.fillStyle = "#ff0000";
     context.fillRect(0, 0, canvas.width, canvas.height);
     return canvas.toDataURL("image/png");`,
    [width, height],
  );

const activeTabId = () => withDocumentStore(app, "return store.getState().activeTabId");

before(async () => {
  ws = folderWith("tv-export-", { "notes.md": `# Notes\n\n${LONG}\n`, "tool.py": "x = 1\n" });
  app = await startApp();
  const picture = await redPng(360, 120);
  writeFileSync(join(ws, "picture.md"), `# A picture\n\nThe paragraph before it.\n\n![red](${picture})\n\nEND-MARK\n`);
  writeFileSync(join(ws, "list.md"), `${Array.from({ length: 12 }, (_, i) => `${i + 1}. Item`).join("\n")}\n`);
  await openWorkspace(app, ws);
});

after(() => closeAndRemove(app, ws));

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

test("the last page holds the whole image and the text after it, in note and in document layout", async () => {
  await openFile(app, "picture.md", ".rich-editor-content img");
  const downloads = join(app.home, "Downloads");
  for (const [layout, file] of [["Note", "picture.md.pdf"], ["Document", "picture.md (2).pdf"]]) {
    await clickButton(app, layout);
    await exportPdf();
    const page = await readPage(lastPageImage(await pdfAt(join(downloads, file))));
    // The image keeps its shape, three times as wide as high, whatever width it is drawn at.
    const redRows = page.red.filter((count) => count > 0);
    const width = Math.max(...page.red);
    assert.ok(width > 0 && Math.abs(redRows.length - width / 3) <= 4, `${layout}: ${redRows.length} rows of an image ${width} wide on the last page`);
    const imageEnd = page.red.findLastIndex((count) => count > 0);
    assert.ok(textLines(page).some((line) => line.top > imageEnd), `${layout}: no text below the image`);
  }
});

test("list numbers stand whole in the left margin on the pages and in the PDF, also in the Manuscript template", async () => {
  await openFile(app, "list.md", ".rich-editor-content ol li");
  await clickButton(app, "Document");
  await app.waitFor(() => app.exec(`return document.querySelector(".tl-doc-sheet") !== null`), 15000, "the page");
  const downloads = join(app.home, "Downloads");
  for (const [look, file] of [["default", "list.md.pdf"], ["Manuscript", "list.md (2).pdf"]]) {
    if (look === "Manuscript") {
      const tab = await activeTabId();
      await withDocumentStore(app, "store.getState().applyTemplate(args[0], 'tpl-manuscript')", [tab]);
      await app.waitFor(() => app.exec(`return getComputedStyle(document.querySelector(".rich-editor-content li")).fontFamily.includes("monospace")`), 10000, "the template's font");
    }
    // A point just inside the left end of each number's box lies in the text layer's clip (the
    // engine does not hit-test the numbers themselves).
    const hits = await app.exec(
      `const stage = document.querySelector(".tl-doc-stage");
       const layer = document.querySelector(".tl-doc-text");
       const scale = stage.getBoundingClientRect().width / stage.offsetWidth;
       const context = document.createElement("canvas").getContext("2d");
       return [...document.querySelectorAll(".rich-editor-content ol > li")].map((item, index) => {
         item.scrollIntoView({ block: "nearest" });
         const style = getComputedStyle(item);
         context.font = style.fontWeight + " " + style.fontSize + " " + style.fontFamily;
         const box = item.getBoundingClientRect();
         const x = box.left - context.measureText(index + 1 + ". ").width * scale + 2;
         return document.elementsFromPoint(x, box.top + box.height / 2).includes(layer);
       });`,
    );
    assert.deepEqual(hits, Array(12).fill(true), `${look}: the numbers' boxes`);
    await exportPdf();
    const lines = textLines(await readPage(lastPageImage(await pdfAt(join(downloads, file)))));
    assert.equal(lines.length, 12, `${look}: ${lines.length} lines on the PDF page`);
    // Numbers end where their items start: "10." reaches a digit further left than "9.".
    const oneDigit = Math.min(...lines.slice(0, 9).map((line) => line.left));
    const twoDigits = Math.max(...lines.slice(9).map((line) => line.left));
    assert.ok(twoDigits < oneDigit - 6, `${look}: two-digit numbers start at ${twoDigits}, one-digit ones at ${oneDigit}`);
  }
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
