import { Editor, type JSONContent } from "@tiptap/core";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "../../test/fakeHost";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { FALLBACK_TEXT, IMAGES_AT_ONCE, plainTextToHtml, WebClipper } from "./webClipper";

const LONG = "This sentence is the article's own text and goes on long enough to count. ".repeat(5);
const text = (value: string, marks?: JSONContent["marks"]) => (marks ? { type: "text", text: value, marks } : { type: "text", text: value });
const para = (...content: JSONContent[]) => ({ type: "paragraph", content });
const bold = { type: "bold" };

// Clipping without image requests, for the conversion cases.
const clip = (html: string) => new WebClipper(async () => null).clip(html);
const plain = (doc: JSONContent): string => (doc.text ?? "") + (doc.content ?? []).map(plain).join(doc.type === "doc" ? "\n" : "");

describe("web clipper", () => {
  it.each([
    ["an article of more than 250 characters in a larger div", `<div><p>Intro outside. ${LONG}</p><article><p>${LONG}</p></article><p>More outside.</p></div>`, [para(text(LONG.trim()))]],
    ["the highest-scoring block when no main selector matches", `<section><p>Short.</p></section><section><p>${LONG}</p></section>`, [para(text(LONG.trim()))]],
    ["the body when nothing scores above 250", `<p>Only this.</p><div>And this.</div>`, [para(text("Only this.")), para(text("And this."))]],
    ["b inside strong as one bold mark", `<p><strong>Very <b>bold</b></strong> text</p>`, [para(text("Very bold", [bold]), text(" text"))]],
    ["a javascript: link as plain text", `<p>Go <a href="javascript:alert(1)">here</a> now</p>`, [para(text("Go here now"))]],
    ["a relative link as plain text", `<p><a href="/inside">inside</a></p>`, [para(text("inside"))]],
    ["web and mail links as links", `<p><a href="https://example.org/x">web</a> <a href="mailto:a@example.org">mail</a></p>`, [
      para(text("web", [{ type: "link", attrs: { href: "https://example.org/x" } }]), text(" "), text("mail", [{ type: "link", attrs: { href: "mailto:a@example.org" } }])),
    ]],
    ["the page description when only clutter is left", `<head><meta name="description" content=" A page. "></head><body><nav>Menu</nav><footer>Foot</footer></body>`, [para(text("A page."))]],
    ["the social description ahead of the plain one", `<head><meta name="description" content="Plain"><meta property="og:description" content="Social"></head><body><script>x()</script></body>`, [para(text("Social"))]],
    ["the fallback text when nothing is left", `<aside>Side</aside>`, [para(text(FALLBACK_TEXT))]],
    ["images only from the web or as image data", `<img src="javascript:alert(1)"><img src="file:///etc/passwd"><img src="data:text/html,x"><img src=" data:image/png;base64,AAAA " alt=" A "><img src="https://example.org/a.png" title="T">`, [
      { type: "image", attrs: { src: "data:image/png;base64,AAAA", alt: "A" } },
      { type: "image", attrs: { src: "https://example.org/a.png", title: "T" } },
    ]],
  ])("keeps %s", async (_, html, content) => {
    expect((await clip(html)).content).toEqual(content);
  });

  it("leaves out navigation and asides", async () => {
    const doc = await clip(`<nav><a href="https://example.org">Home</a> Menu</nav><aside>Related stories</aside><div class="sidebar">Ads</div><div><p>${LONG}</p></div>`);
    expect(plain(doc)).toBe(LONG.trim());
  });

  it("maps the document's structure onto the editor's nodes", async () => {
    const doc = await clip(`
      <h2>Title <em>here</em></h2>
      <blockquote>Quoted</blockquote>
      <ol start="3"><li>Three</li><li><ul><li>Inner</li></ul></li></ol>
      <pre class="language-js"><code class="Language-Python">print(1)\n\n</code></pre>
      <table><thead><tr><th>H</th></tr></thead><tbody><tr><td>C</td></tr><tr></tr></tbody></table>
      <figure><img src="https://example.org/f.png"><figcaption>Caption</figcaption></figure>
      <hr><p>Line<br>break</p><p>   </p>`);
    expect(doc.content).toEqual([
      { type: "heading", attrs: { level: 2 }, content: [text("Title "), text("here", [{ type: "italic" }])] },
      { type: "blockquote", content: [para(text("Quoted"))] },
      {
        type: "orderedList",
        attrs: { start: 3 },
        content: [
          { type: "listItem", content: [para(text("Three"))] },
          { type: "listItem", content: [{ type: "paragraph" }, { type: "bulletList", content: [{ type: "listItem", content: [para(text("Inner"))] }] }] },
        ],
      },
      { type: "codeBlock", attrs: { language: "Python" }, content: [text("print(1)")] },
      {
        type: "table",
        content: [
          { type: "tableRow", content: [{ type: "tableHeader", content: [para(text("H"))] }] },
          { type: "tableRow", content: [{ type: "tableCell", content: [para(text("C"))] }] },
        ],
      },
      { type: "image", attrs: { src: "https://example.org/f.png" } },
      para(text("Caption")),
      { type: "horizontalRule" },
      para(text("Line"), { type: "hardBreak" }, text("break")),
    ]);
    // The editor takes the document as it is.
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
    try {
      expect(() => editor.schema.nodeFromJSON(doc).check()).not.toThrow();
    } finally {
      editor.destroy();
    }
  });

  it("runs nothing from the pasted page", async () => {
    const seen = (globalThis as { clipped?: boolean }).clipped;
    await clip(`<img src="x" onerror="globalThis.clipped = true"><script>globalThis.clipped = true</script><p>Text</p>`);
    expect((globalThis as { clipped?: boolean }).clipped).toBe(seen);
  });

  it.each([
    ["a<b", [para(text("a<b"))]],
    ["one\ntwo\n\n<three> & four", [para(text("one"), { type: "hardBreak" }, text("two")), para(text("<three> & four"))]],
  ])("takes clipboard text %j as paragraphs, escaped", async (value, content) => {
    expect((await clip(plainTextToHtml(value))).content).toEqual(content);
  });
});

describe("clipped images", () => {
  let server: Server;
  let base = "";
  const requests: string[] = [];

  beforeAll(async () => {
    server = createServer((request, response) => {
      requests.push(request.url ?? "");
      response.writeHead(200, { "content-type": "image/png" }).end();
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `127.0.0.1:${(server.address() as AddressInfo).port}`;
  });

  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
  afterEach(() => {
    delete window.__TINDRAVEL_IPC__;
  });

  const clipImages = async (sources: string[]) => {
    const doc = await new WebClipper().clip(`<article><p>${LONG}</p>${sources.map((src) => `<img src="${src}">`).join("")}</article>`);
    return doc.content?.filter((block) => block.type === "image").map((block) => block.attrs?.src);
  };
  const askedImages = (host: FakeHost) => host.calls.filter((call) => call.cmd === "fetch_image").map((call) => call.args.url);

  // Names such as "vm" may resolve to this machine: only the host's fetcher, which vets every
  // address a name resolves to, asks for an image, and an image it refuses keeps its address.
  it("asks only the host for https images and never requests one itself", async () => {
    const port = base.split(":")[1];
    const sources = [`http://${base}/a.png`, `https://${base}/b.png`, `https://vm:${port}/c.png`, `https://user:pw@example.org/d.png`];
    requests.length = 0;
    expect(await clipImages(sources)).toEqual(sources);
    const host = createFakeHost();
    host.install();
    expect(await clipImages(sources)).toEqual(sources);
    expect(requests).toEqual([]);
    expect(askedImages(host)).toEqual([sources[1], sources[2]]);
  });

  // Each request holds one of the host's task threads, so a page with many images must not take
  // them all.
  it("asks the host for a few images at a time, in the page's order", async () => {
    const host = createFakeHost();
    host.install();
    const release = host.hold("fetch_image");
    const sources = Array.from({ length: IMAGES_AT_ONCE + 2 }, (_, i) => `https://example.org/${i}.png`);
    const clipped = clipImages(sources);
    await vi.waitFor(() => expect(askedImages(host).length).toBeGreaterThanOrEqual(IMAGES_AT_ONCE));
    await new Promise((settled) => setTimeout(settled));
    expect(askedImages(host)).toEqual(sources.slice(0, IMAGES_AT_ONCE));
    release();
    expect(await clipped).toEqual(sources);
    expect(askedImages(host)).toEqual(sources);
  });
});
