import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { clickButton, closeAndRemove, folderWith, openFile, openWorkspace, startIn, typeAt } from "./workspacePage.mjs";

// Nothing here reaches past loopback: no frame is given an outside address, no card a favicon.
const DATA = "data:text/plain;base64,aGVsbG8=";
const SOUND = "data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEAQB8AAIA+AAACABAAZGF0YQAAAAA=";
const BLOCKS = [
  `<div data-type="video" src="${SOUND}" title="Clip" width="320"></div>`,
  `<div data-type="audio" src="${SOUND}" title="Song"></div>`,
  `<div data-type="embed-block" originalurl="https://example.com/page" caption="Not framed"></div>`,
  `<div data-type="bookmark-block" url="https://example.com/x" title="Example page" description="About it"></div>`,
  `<div data-type="file-attachment" name="hello.txt" size="5" mimetype="text/plain" dataurl="${DATA}"></div>`,
  `<div data-type="audio-recording" dataurl="${SOUND}" title="Memo" duration="125"></div>`,
];

let app;
let ws;

const read = (name) => readFileSync(join(ws, name), "utf8");


const inBlock = (type, script, args = []) =>
  app.exec(`const block = document.querySelector('.rich-editor-content [data-type="${type}"]'); ${script}`, args);

// Types into a block's address field and submits it with Enter, as the user does.
const submitAddress = (type, address) =>
  inBlock(
    type,
    `const field = block.querySelector("input");
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, arguments[0]);
     field.dispatchEvent(new Event("input", { bubbles: true }));
     field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));`,
    [address],
  );

before(async () => {
  const empty = (type) => `<div data-type="${type}"></div>`;
  ws = folderWith("tv-media-", {
    "blank.md": ["Intro.", empty("embed-block"), empty("bookmark-block"), empty("file-attachment"), empty("audio-recording"), ""].join("\n\n"),
    "full.md": ["Intro.", ...BLOCKS, ""].join("\n\n"),
  });
  app = await startIn(ws);
});

after(() => closeAndRemove(app, ws));

test("the embed block refuses a plain page and a script address, and frames nothing", async () => {
  await openFile(app, "blank.md");
  for (const address of ["https://example.com/page", "javascript://codepen.io/%0aalert(1)"]) {
    await submitAddress("embed-block", address);
    const message = await app.waitFor(() => inBlock("embed-block", `return block.querySelector(".tl-media-error")?.textContent ?? null`), 10000, "the refusal");
    assert.equal(message, "Domain not in whitelist. Allowed: YouTube, Figma, CodePen, Google Maps, Vimeo.");
  }
  assert.equal(await app.exec(`return document.querySelectorAll(".rich-editor-content iframe").length`), 0);
});

test("a dropped file of 1,023 bytes reads 1023 B, and Download saves it twice under free names", async () => {
  await openFile(app, "blank.md");
  await inBlock(
    "file-attachment",
    `const zone = block.querySelector(".tl-attach-drop");
     const transfer = new DataTransfer();
     transfer.items.add(new File([new Uint8Array(1023).map((_, i) => i % 251)], "data.bin", { type: "" }));
     for (const type of ["dragover", "drop"]) zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));`,
  );
  const about = await app.waitFor(() => inBlock("file-attachment", `return block.querySelector(".tl-attach-about")?.textContent ?? null`), 10000, "the card");
  assert.equal(about, "application/octet-stream · 1023 B");

  const downloads = join(app.home, "Downloads");
  const expected = Buffer.from(Array.from({ length: 1023 }, (_, i) => i % 251));
  for (const name of ["data.bin", "data (2).bin"]) {
    await inBlock("file-attachment", `block.querySelector(".tl-attach-download").click();`);
    const bytes = await app.waitFor(() => {
      const path = join(downloads, name);
      if (!existsSync(path)) return null;
      const found = readFileSync(path);
      return found.length === expected.length ? found : null;
    }, 20000, name);
    assert.ok(bytes.equals(expected), `${name} holds the file's bytes`);
  }
});

test("a bookmark of a local file goes through the host's fetcher and becomes a plain card", async () => {
  await openFile(app, "blank.md");
  await submitAddress("bookmark-block", "file:///etc/hostname");
  const card = await app.waitFor(
    () =>
      inBlock(
        "bookmark-block",
        `const card = block.querySelector(".tl-bookmark-card");
         return card && { title: card.querySelector(".tl-bookmark-title").textContent, link: card.getAttribute("href"), images: card.querySelectorAll("img").length };`,
      ),
    20000,
    "the card",
  );
  assert.deepEqual(card, { title: "file:///etc/hostname", link: null, images: 0 });
  const fetched = await app.invoke("fetch_url", { url: "file:///etc/hostname" });
  assert.ok(fetched.error, "the host's fetcher refuses the address the card fell back on");
});

test("recording uses the microphone, or says why not", async () => {
  await openFile(app, "blank.md");
  await inBlock("audio-recording", `block.querySelector("button.tl-record").click();`);
  const state = await app.waitFor(
    () => inBlock("audio-recording", `const error = block.querySelector(".tl-media-error")?.textContent; const stop = [...block.querySelectorAll("button")].some((b) => b.textContent === "Stop"); return error ? { error } : stop ? { recording: true } : null;`),
    20000,
    "the recorder to start or fail",
  );
  // Without a microphone, or a recorder the web view can run, the view says so.
  if (state.error) {
    assert.equal(state.error, "Microphone access denied or not available.");
    return;
  }
  // Stopped once the first second has been counted, so something was recorded.
  await app.waitFor(() => inBlock("audio-recording", `return block.querySelector(".tl-recording-time")?.textContent === "00:01"`), 20000, "a second of recording");
  await inBlock("audio-recording", `[...block.querySelectorAll("button")].find((b) => b.textContent === "Stop").click();`);
  const recorded = await app.waitFor(
    () => inBlock("audio-recording", `const audio = block.querySelector("audio"); return audio && { src: audio.getAttribute("src").slice(0, 11), time: block.querySelector(".tl-recording-time").textContent };`),
    20000,
    "the recording",
  );
  assert.deepEqual(recorded, { src: "data:audio/", time: "00:01" });
});

test("a Markdown file with each block is saved and opened again whole", async () => {
  await openFile(app, "full.md");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".rich-editor-content [data-type]").length === 6`), 15000, "the blocks");
  await typeAt(app, ".rich-editor-content", "start", "New. ");
  await clickButton(app, "Save");
  await app.waitFor(() => read("full.md").startsWith("New. Intro."), 10000, "the saved file");
  const saved = read("full.md");
  for (const [type, attributes] of [
    ["video", [`src="${SOUND}"`, 'title="Clip"', 'width="320"']],
    ["audio", [`src="${SOUND}"`, 'title="Song"']],
    ["embed-block", ['originalurl="https://example.com/page"', 'caption="Not framed"']],
    ["bookmark-block", ['url="https://example.com/x"', 'title="Example page"', 'description="About it"']],
    ["file-attachment", ['name="hello.txt"', 'size="5"', 'mimetype="text/plain"', `dataurl="${DATA}"`]],
    ["audio-recording", [`dataurl="${SOUND}"`, 'title="Memo"', 'duration="125"']],
  ]) {
    const line = saved.split("\n").find((text) => text.startsWith(`<div data-type="${type}"`));
    assert.ok(line, `${type} is saved`);
    for (const attribute of attributes) assert.ok(line.includes(attribute), `${type} keeps ${attribute}`);
  }

  await openWorkspace(app, ws);
  await openFile(app, "full.md");
  await app.waitFor(() => app.exec(`return document.querySelectorAll(".rich-editor-content [data-type]").length === 6`), 15000, "the reopened blocks");
  const shown = await app.exec(
    `const root = document.querySelector(".rich-editor-content");
     const text = (selector) => root.querySelector(selector)?.textContent ?? null;
     return {
       video: root.querySelector('[data-type="video"] video')?.getAttribute("width") ?? null,
       audio: text('[data-type="audio"] div'),
       bookmark: text(".tl-bookmark-title"),
       attachment: text(".tl-attach-about"),
       recording: text(".tl-recording-time"),
     };`,
  );
  assert.deepEqual(shown, { video: "320", audio: "Song", bookmark: "Example page", attachment: "text/plain · 5 B", recording: "02:05" });
  await clickButton(app, "Save");
  await app.waitFor(() => read("full.md") === saved, 10000, "the same file saved again");
});

test("the window stays on the page when a script sends it elsewhere", async () => {
  const asked = [];
  const server = createServer((request, response) => {
    asked.push(request.url);
    response.setHeader("content-type", "text/html");
    response.end("<title>Elsewhere</title>");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    const page = await app.exec(`return location.href`);
    await app.exec(`location.href = arguments[0];`, [`http://127.0.0.1:${server.address().port}/away`]);
    await app.waitFor(() => asked.includes("/away"), 15000, "the load to be asked for");
    // Refused at its answer: the page is still there and still answers.
    await app.waitFor(async () => (await app.exec(`return document.readyState`)) === "complete", 15000, "the page");
    assert.equal(await app.exec(`return location.href`), page);
    assert.equal(await app.exec(`return document.title === "Elsewhere"`), false);
  } finally {
    server.close();
  }
});
