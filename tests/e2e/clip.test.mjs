import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, test } from "node:test";
import { closeAndRemove, folderWith, startIn } from "./workspacePage.mjs";

let app;
let ws;
let server;
let port;
const requests = [];

async function putOnClipboard(items) {
  const put = await app.execAsync(
    `const [items, done] = arguments;
     const item = new ClipboardItem(Object.fromEntries(Object.entries(items).map(([type, text]) => [type, new Blob([text], { type })])));
     navigator.clipboard.write([item]).then(() => done("ok"), (e) => done(String(e)));`,
    [items],
  );
  assert.equal(put, "ok");
}

// Puts items on the clipboard, then pastes them through the editor's context menu.
async function pasteAsWebContent(items, marker) {
  await putOnClipboard(items);
  const [x, y] = await app.exec(`const r = document.querySelector(".rich-editor-content p").getBoundingClientRect(); return [r.right - 2, r.top + r.height / 2];`);
  await app.clickAt(x, y, 2);
  await app.waitFor(() => app.exec(`return [...document.querySelectorAll('[role="menuitem"]')].some((b) => b.textContent === "Paste as Web Content")`), 10000, "the context menu");
  await app.exec(`[...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent === "Paste as Web Content").click()`);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content").textContent.includes(arguments[0])`, [marker]), 15000, marker);
  return app.exec(`return document.querySelector(".rich-editor-content").innerHTML`);
}

before(async () => {
  server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { "content-type": "image/png" }).end();
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  port = server.address().port;
  ws = folderWith("tv-clip-", { "notes.md": "First line.\n" });
  app = await startIn(ws);
  await app.exec(`[...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes("notes.md")).click();`);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content p") !== null`), 15000, "the editor");
});

after(async () => {
  server?.close();
  await closeAndRemove(app, ws);
});

test("pasted web content keeps the article, drops script links and requests nothing on the loopback interface", async () => {
  const html =
    `<nav>Site menu</nav><article><h2>Clipped heading</h2><p>${"Body text of the article. ".repeat(12)}` +
    `<a href="javascript:alert(1)">bad link</a></p><img src="http://127.0.0.1:${port}/a.png"><img src="https://localhost:${port}/b.png"></article>`;
  const shown = await pasteAsWebContent({ "text/html": html, "text/plain": "plain" }, "Clipped heading");
  assert.match(shown, /<h2>Clipped heading<\/h2>/);
  assert.doesNotMatch(shown, /Site menu|javascript:/);
  assert.match(shown, /bad link/);
  assert.deepEqual(requests, []);
});

test("pasted plain text goes in as escaped paragraphs", async () => {
  const shown = await pasteAsWebContent({ "text/plain": "a<b & c\n\nsecond part" }, "second part");
  assert.match(shown, /<p>a&lt;b &amp; c<\/p><p>second part<\/p>/);
});

test("Markdown marks and addresses in text pasted with Ctrl+V become the editor's marks and links", async () => {
  await putOnClipboard({ "text/plain": "Pasted **strong** and `code`\nsee https://example.org/x and ~~gone~~ end" });
  const [x, y] = await app.exec(`const r = document.querySelector(".rich-editor-content p").getBoundingClientRect(); return [r.right - 2, r.top + r.height / 2];`);
  await app.clickAt(x, y);
  await app.pressChord(["\uE009", "v"]);
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content").textContent.includes("gone end")`), 15000, "the pasted text");
  const shown = await app.exec(`return document.querySelector(".rich-editor-content").innerHTML`);
  assert.match(shown, /Pasted <strong>strong<\/strong> and <code>code<\/code>/);
  assert.match(shown, /see <a [^>]*href="https:\/\/example.org\/x"[^>]*>https:\/\/example.org\/x<\/a> and <s>gone<\/s> end/);
});

// Pastes a long text of lines with marks and addresses with Ctrl+V at the end of the first
// paragraph, then types what is given at once; answers once the text's last line and what was typed
// are in.
async function pasteLongText(name, typed) {
  const lines = Array.from({ length: 700 }, (_, i) => `${name} ${i}: a **strong** word and https://example.org/${i} here.`);
  await putOnClipboard({ "text/plain": lines.join("\n") });
  const [x, y] = await app.exec(`const r = document.querySelector(".rich-editor-content p").getBoundingClientRect(); return [r.right - 2, r.top + r.height / 2];`);
  await app.clickAt(x, y);
  await app.pressChord(["\uE009", "v"]);
  if (typed) await app.pressKeys([...typed]);
  // The last line goes in first, with the first; the lines between follow a piece at a time.
  await app.waitFor(() => app.exec(shows(true), [`${name} 698`]), 15000, "the long pasted text");
  if (typed) await app.waitFor(() => app.exec(shows(true), [typed]), 15000, "the typed text");
  return app.exec(`return document.querySelector(".rich-editor-content").innerHTML`);
}
const shows = (has) => `return document.querySelector(".rich-editor-content").textContent.includes(arguments[0]) === ${has}`;

test("a long text pasted with Ctrl+V goes in with its marks, and one undo takes it all out", async () => {
  const shown = await pasteLongText("Long line");
  assert.match(shown, /<p>Long line 350: a <strong>strong<\/strong> word and <a [^>]*href="https:\/\/example.org\/350"[^>]*>https:\/\/example.org\/350<\/a> here.<\/p>/);
  await app.pressChord(["\uE009", "z"]);
  await app.waitFor(() => app.exec(shows(false), ["Long line"]), 15000, "the paste undone");
});

test("what is typed right after a long paste goes in after the pasted text", async () => {
  const shown = await pasteLongText("Typed after", "xyz");
  assert.match(shown, /https:\/\/example.org\/699<\/a> here.xyz/);
});
