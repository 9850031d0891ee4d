import { Editor, type JSONContent } from "@tiptap/core";
import { EditorContent } from "@tiptap/react";
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { createElement } from "react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { showOpenedDocument } from "../rich/openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { EMBED_REFUSED } from "./embedUrls";
import { NOT_STORED } from "./fileSize";

const editors: Editor[] = [];
afterEach(() => {
  cleanup();
  editors.splice(0).forEach((editor) => editor.destroy());
});

const WAIT = { timeout: 20_000 };

// The editor shown in the page, so that block views draw.
function showEditor(content: JSONContent[]) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: { type: "doc", content } });
  editors.push(editor);
  render(createElement(EditorContent, { editor }));
  return editor;
}

const plainEditor = (content: string | JSONContent = "<p></p>") => {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content });
  editors.push(editor);
  return editor;
};

// An element of the editor, waited for: views draw after the change that makes them.
const find = <T extends Element = HTMLElement>(editor: Editor, selector: string) =>
  waitFor(() => {
    const found = editor.view.dom.querySelector<T & HTMLElement>(selector);
    if (!found) throw new Error(`no ${selector} yet`);
    return found as T;
  }, WAIT);

// The block deleted, then a new one of its kind put in its place.
async function replaceBlock(editor: Editor, type: string) {
  await act(async () => {
    editor.commands.setContent("<p></p>");
  });
  await act(async () => {
    editor.commands.setContent({ type: "doc", content: [{ type }] });
  });
}

const blocksOf = (editor: Editor) => (editor.getJSON().content ?? []).filter((node) => node.type !== "paragraph");

const DATA = "data:text/plain;base64,aGVsbG8=";
const YOUTUBE = "https://www.youtube.com/watch?v=dQw4w9WgXcQ";

// One of each block with every attribute set, values chosen to be awkward in HTML and Markdown.
const FULL: JSONContent[] = [
  { type: "video", attrs: { src: YOUTUBE, title: 'My "clip"', width: "640" } },
  { type: "video", attrs: { src: "https://example.com/a.mp4", title: null, width: "100%" } },
  { type: "audio", attrs: { src: "https://example.com/a.ogg", title: "Song: <one>" } },
  { type: "embedBlock", attrs: { url: "https://codepen.io/a/embed/b", originalUrl: "https://codepen.io/a/pen/b", caption: "Pen | demo" } },
  { type: "bookmarkBlock", attrs: { url: "https://example.com/x?a=1&b=2", title: "Ex", description: "Line one\n\nline two", favicon: "https://www.google.com/s2/favicons?domain=example.com&sz=32" } },
  { type: "fileAttachmentBlock", attrs: { name: "notes *1*.txt", size: 1023, mimeType: "text/plain", dataUrl: DATA, path: null } },
  { type: "audioRecordingBlock", attrs: { dataUrl: "data:audio/webm;base64,AAAA", title: "Memo", duration: 125 } },
];

describe("inserting blocks", () => {
  it.each([
    ["setVideo", (e: Editor) => e.commands.setVideo({ src: "https://example.com/a.mp4" }), { type: "video", attrs: { src: "https://example.com/a.mp4", title: null, width: "100%" } }],
    ["setAudio", (e: Editor) => e.commands.setAudio({ src: "a.ogg", title: "T" }), { type: "audio", attrs: { src: "a.ogg", title: "T" } }],
    ["setEmbedBlock", (e: Editor) => e.commands.setEmbedBlock({ url: null }), { type: "embedBlock", attrs: { url: null, originalUrl: null, caption: null } }],
    ["setBookmarkBlock", (e: Editor) => e.commands.setBookmarkBlock({ url: null }), { type: "bookmarkBlock", attrs: { url: null, title: null, description: null, favicon: null } }],
    ["setFileAttachmentBlock", (e: Editor) => e.commands.setFileAttachmentBlock({ name: null, size: null, mimeType: null }), { type: "fileAttachmentBlock", attrs: { name: null, size: null, mimeType: null, dataUrl: null, path: null } }],
    ["setAudioRecordingBlock", (e: Editor) => e.commands.setAudioRecordingBlock(), { type: "audioRecordingBlock", attrs: { dataUrl: null, title: null, duration: null } }],
  ])("%s", (_name, run, expected) => {
    const editor = plainEditor();
    expect(run(editor)).toBe(true);
    expect(blocksOf(editor)).toEqual([expected]);
  });

  it("all six can be dragged", () => {
    const schema = plainEditor().schema;
    expect(["video", "audio", "embedBlock", "bookmarkBlock", "fileAttachmentBlock", "audioRecordingBlock"].map((name) => schema.nodes[name].spec.draggable)).toEqual([true, true, true, true, true, true]);
  });
});

describe("HTML and Markdown forms", () => {
  it("copied as HTML and read back, every block is whole", () => {
    const html = plainEditor({ type: "doc", content: FULL }).getHTML();
    expect(blocksOf(plainEditor(html))).toEqual(FULL);
  });

  it("a Markdown file keeps every block through saving and opening twice", () => {
    const codec = new ContentCodec("markdown");
    const first = plainEditor();
    first.commands.setContent({ type: "doc", content: FULL });
    const saved = codec.write(first.state.doc);
    const again = plainEditor();
    showOpenedDocument(again, codec.read(saved, again.schema));
    expect(blocksOf(again)).toEqual(FULL);
    expect(codec.write(again.state.doc)).toBe(saved);
  });

  it.each([
    ["a plain video element", '<video src="https://example.com/v.mp4" title="V"></video>', { type: "video", attrs: { src: "https://example.com/v.mp4", title: "V", width: "100%" } }],
    ["a plain audio element", '<audio src="https://example.com/a.mp3"></audio>', { type: "audio", attrs: { src: "https://example.com/a.mp3", title: null } }],
    ["a video frame", '<iframe data-type="video" src="https://www.youtube.com/embed/dQw4w9WgXcQ"></iframe>', { type: "video", attrs: { src: "https://www.youtube.com/embed/dQw4w9WgXcQ", title: null, width: "100%" } }],
    ["an embed whose address may not be framed", '<div data-type="embed-block" url="javascript://codepen.io/%0aalert(1)" caption="c"></div>', { type: "embedBlock", attrs: { url: null, originalUrl: null, caption: "c" } }],
  ])("reads %s", (_name, html, expected) => {
    expect(blocksOf(plainEditor(html))).toEqual([expected]);
  });

  it.each([["a video element without an address", "<video></video>"], ["an audio element without one", "<audio controls></audio>"]])("skips %s", (_name, html) => {
    expect(blocksOf(plainEditor(html))).toEqual([]);
  });

  it("draws a recognised video link as a sandboxed player and any other as a video element", () => {
    const editor = plainEditor({ type: "doc", content: FULL.slice(0, 2) });
    const dom = editor.view.dom;
    const frame = dom.querySelector('[data-type="video"].media-embed-wrapper iframe')!;
    expect([frame.getAttribute("src"), frame.getAttribute("height"), frame.getAttribute("width"), frame.getAttribute("sandbox")]).toEqual([
      "https://www.youtube.com/embed/dQw4w9WgXcQ",
      "400",
      "640",
      "allow-scripts allow-same-origin allow-forms allow-popups allow-presentation",
    ]);
    expect(dom.querySelector('[data-type="video"] video')!.getAttribute("src")).toBe("https://example.com/a.mp4");
  });
});

describe("stored addresses that are not safe", () => {
  const BAD: JSONContent[] = [
    { type: "embedBlock", attrs: { url: "javascript://codepen.io/%0aalert(1)", originalUrl: null, caption: null } },
    { type: "embedBlock", attrs: { url: "http://codepen.io/a/embed/b", originalUrl: null, caption: null } },
    { type: "bookmarkBlock", attrs: { url: "javascript:alert(1)", title: "T", description: null, favicon: "javascript:alert(1)" } },
    { type: "fileAttachmentBlock", attrs: { name: "a.txt", size: 3, mimeType: "text/plain", dataUrl: "https://example.com/a.txt", path: null } },
    { type: "audioRecordingBlock", attrs: { dataUrl: "javascript:alert(1)", title: null, duration: 3 } },
  ];

  it("are neither drawn nor written as frames, links, images or players", async () => {
    const editor = showEditor(BAD);
    await waitFor(() => expect(editor.view.dom.querySelectorAll("[data-node-view-wrapper]")).toHaveLength(BAD.length), WAIT);
    const dom = editor.view.dom;
    expect(dom.querySelectorAll("iframe, img, audio")).toHaveLength(0);
    expect(dom.querySelector(".tl-bookmark-card")!.hasAttribute("href")).toBe(false);
    expect(Array.from(dom.querySelectorAll("button"), (button) => button.textContent)).not.toContain("Download");
    expect(dom.querySelectorAll(".tl-media-form input")).toHaveLength(2);

    const written = document.createElement("div");
    written.innerHTML = editor.getHTML();
    expect(written.querySelectorAll("iframe, img, audio")).toHaveLength(0);
    expect(written.querySelector('[data-type="bookmark-block"] a')!.getAttribute("href")).toBe("#");
    expect(written.querySelector('[data-type="audio-recording"]')!.textContent).toContain("No recording yet 0:03");
  });
});

describe("the embed view", () => {
  const typeAddress = async (editor: Editor, address: string) => {
    const field = await find<HTMLInputElement>(editor, ".tl-media-form input");
    fireEvent.change(field, { target: { value: address } });
    fireEvent.keyDown(field, { key: "Enter" });
  };

  it.each([["a plain page", "https://example.com/"], ["a script address", "javascript://codepen.io/%0aalert(1)"]])("refuses %s and stays on the form", async (_name, address) => {
    const editor = showEditor([{ type: "embedBlock" }]);
    await typeAddress(editor, address);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-media-error")!.textContent).toBe(EMBED_REFUSED), WAIT);
    expect(blocksOf(editor)[0].attrs!.url).toBeNull();
    expect(editor.view.dom.querySelector("iframe")).toBeNull();
  });

  it("frames an allowed address and brings back what was typed on Change URL", async () => {
    const editor = showEditor([{ type: "embedBlock" }]);
    await typeAddress(editor, "  http://codepen.io/a/pen/b  ");
    const frame = await find(editor, "iframe");
    expect(frame.getAttribute("src")).toBe("https://codepen.io/a/embed/b");
    expect(frame.getAttribute("sandbox")).toContain("allow-scripts");
    expect(blocksOf(editor)[0].attrs).toEqual({ url: "https://codepen.io/a/embed/b", originalUrl: "http://codepen.io/a/pen/b", caption: null });
    fireEvent.click(Array.from(editor.view.dom.querySelectorAll("button")).find((button) => button.textContent === "Change URL")!);
    await waitFor(() => expect(editor.view.dom.querySelector<HTMLInputElement>(".tl-media-form input")!.value).toBe("http://codepen.io/a/pen/b"), WAIT);
  });
});

describe("the file attachment view", () => {
  const attach = async (editor: Editor, file: File) => {
    const picker = await find<HTMLInputElement>(editor, 'input[type="file"]');
    fireEvent.change(picker, { target: { files: [file] } });
  };
  const sized = (size: number, type = "application/pdf") => new File([new Uint8Array(size)], "big.pdf", { type });

  it.each([
    ["a small file, its type unknown", new File(["x".repeat(1023)], "a.bin"), { size: 1023, mimeType: "application/octet-stream", stored: true, about: "application/octet-stream · 1023 B" }],
    ["one byte under the limit", sized(5_242_879), { size: 5_242_879, mimeType: "application/pdf", stored: true, about: "application/pdf · 5.0 MB" }],
    ["exactly the limit", sized(5_242_880), { size: 5_242_880, mimeType: "application/pdf", stored: false, about: "application/pdf · 5.0 MB" }],
  ])("%s", async (_name, file, expected) => {
    const editor = showEditor([{ type: "fileAttachmentBlock" }]);
    await attach(editor, file);
    await waitFor(() => expect(blocksOf(editor)[0].attrs!.name).toBe(file.name), WAIT);
    const attrs = blocksOf(editor)[0].attrs!;
    expect([attrs.size, attrs.mimeType, typeof attrs.dataUrl === "string" && attrs.dataUrl.startsWith("data:")]).toEqual([expected.size, expected.mimeType, expected.stored]);
    const card = await find(editor, ".tl-attach-card");
    expect(card.querySelector(".tl-attach-about")!.textContent).toBe(expected.about);
    const buttons = Array.from(card.querySelectorAll("button"), (button) => button.textContent);
    expect(buttons).toEqual(expected.stored ? ["Download", "Remove"] : ["Remove"]);
    expect(card.textContent!.includes(NOT_STORED)).toBe(!expected.stored);
  });

  it("Remove brings the drop zone back", async () => {
    const editor = showEditor([FULL[5]]);
    const remove = await waitFor(() => Array.from(editor.view.dom.querySelectorAll("button")).find((button) => button.textContent === "Remove")!, WAIT);
    fireEvent.click(remove);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-attach-drop")).not.toBeNull(), WAIT);
    expect(blocksOf(editor)[0].attrs).toEqual({ name: null, size: null, mimeType: null, dataUrl: null, path: null });
  });

  // A second block's read, started later, ends after the first one's.
  it("a read that ends after the block is gone writes nothing", async () => {
    const editor = showEditor([{ type: "fileAttachmentBlock" }]);
    await attach(editor, new File(["abc"], "late.txt", { type: "text/plain" }));
    await replaceBlock(editor, "fileAttachmentBlock");
    await attach(editor, new File(["def"], "second.txt", { type: "text/plain" }));
    await waitFor(() => expect(blocksOf(editor).map((block) => block.attrs!.name)).toEqual(["second.txt"]), WAIT);
    expect(blocksOf(editor)).toHaveLength(1);
  });
});

describe("the bookmark view", () => {
  let server: Server;
  let base = "";
  let held: (() => void) | null = null;
  beforeAll(async () => {
    server = createServer((request, response) => {
      const reply = () => {
        response.setHeader("access-control-allow-origin", "*");
        response.end('<html><head><title>Plain</title><meta property="og:title" content="Open graph"><meta name="description" content="About it"></head></html>');
      };
      if (request.url === "/slow") held = reply;
      else if (request.url === "/second" && held) {
        // Answer the held page first, wholly, then this one.
        const first = held;
        held = null;
        first();
        setImmediate(reply);
      } else reply();
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  const submit = async (editor: Editor, address: string) => {
    const field = await find<HTMLInputElement>(editor, ".tl-media-form input");
    fireEvent.change(field, { target: { value: address } });
    fireEvent.keyDown(field, { key: "Enter" });
  };

  it("fills the card from the page, og:title first", async () => {
    const editor = showEditor([{ type: "bookmarkBlock" }]);
    await submit(editor, `${base}/page`);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-bookmark-title")?.textContent).toBe("Open graph"), WAIT);
    expect(blocksOf(editor)[0].attrs).toEqual({ url: `${base}/page`, title: "Open graph", description: "About it", favicon: "https://www.google.com/s2/favicons?domain=127.0.0.1&sz=32" });
    expect(editor.view.dom.querySelector(".tl-bookmark-card")!.getAttribute("href")).toBe(`${base}/page`);
  });

  it.each([
    ["an unreachable page", "http://127.0.0.1:1/", "http://127.0.0.1:1/", "https://www.google.com/s2/favicons?domain=127.0.0.1&sz=32"],
    ["an address without a host", "file:///etc/hostname", "file:///etc/hostname", ""],
  ])("falls back to the address for %s, silently", async (_name, address, title, favicon) => {
    const editor = showEditor([{ type: "bookmarkBlock" }]);
    await submit(editor, address);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-bookmark-title")?.textContent).toBe(title), WAIT);
    expect(blocksOf(editor)[0].attrs).toEqual({ url: address, title, description: "", favicon });
    expect(editor.view.dom.querySelector(".tl-media-error")).toBeNull();
  });

  // The held page is answered, whole, before the second one is: the first fetch ends first.
  it("a fetch that ends after the block is gone writes nothing", async () => {
    const editor = showEditor([{ type: "bookmarkBlock" }]);
    await submit(editor, `${base}/slow`);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-media-form button")?.textContent).toBe("Loading..."), WAIT);
    await replaceBlock(editor, "bookmarkBlock");
    await submit(editor, `${base}/second`);
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-bookmark-title")?.textContent).toBe("Open graph"), WAIT);
    expect(blocksOf(editor).map((block) => block.attrs!.url)).toEqual([`${base}/second`]);
  });
});
