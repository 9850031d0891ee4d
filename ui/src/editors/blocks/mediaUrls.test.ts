import { describe, expect, it } from "vitest";
import { frameableEmbed, isAllowedEmbed, toEmbedUrl, videoEmbedUrl } from "./embedUrls";
import { dataUrlToBlob, durationText, fileTypeSymbol, formatClock, formatFileSize, isStorable } from "./fileSize";
import { faviconUrl, pageMeta, shownHost } from "./pageMeta";

describe("videoEmbedUrl", () => {
  it.each([
    ["watch form", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "https://www.youtube.com/embed/dQw4w9WgXcQ"],
    ["embed form", "https://youtube.com/embed/dQw4w9WgXcQ?start=3", "https://www.youtube.com/embed/dQw4w9WgXcQ"],
    ["short link", "https://youtu.be/dQw4w9WgXcQ", "https://www.youtube.com/embed/dQw4w9WgXcQ"],
    ["v not first", "https://www.youtube.com/watch?list=x&v=dQw4w9WgXcQ", null],
    ["too short an id", "https://youtu.be/abc", null],
    ["Vimeo", "https://vimeo.com/76979871", "https://player.vimeo.com/video/76979871"],
    ["a file", "https://example.com/clip.mp4", null],
  ])("%s", (_name, src, expected) => {
    expect(videoEmbedUrl(src)).toBe(expected);
  });
});

describe("embed allow-list and addresses", () => {
  it.each([
    ["a plain page is refused", "https://example.com/page", false, null],
    ["a scheme-only address on an allowed host", "javascript://codepen.io/%0aalert(1)", false, null],
    ["a script address on a sub-domain", "javascript://m.youtube.com/%0aalert(1)", false, null],
    ["a data address", "data:text/html,<script>1</script>", false, null],
    ["no address", "codepen.io/pen/abc", false, null],
    ["a look-alike host", "https://notyoutube.com/watch?v=dQw4w9WgXcQ", false, null],
    ["a sub-domain stays as it is", "https://m.youtube.com/", true, "https://m.youtube.com/"],
    ["YouTube watch", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", true, "https://www.youtube.com/embed/dQw4w9WgXcQ"],
    ["YouTube without an id", "https://www.youtube.com/", true, "https://www.youtube.com/"],
    ["short link", "https://youtu.be/dQw4w9WgXcQ", true, "https://www.youtube.com/embed/dQw4w9WgXcQ"],
    ["Vimeo", "https://vimeo.com/channels/staff/76979871", true, "https://player.vimeo.com/video/76979871"],
    ["Figma", "https://www.figma.com/file/abc/Design", true, "https://www.figma.com/embed?embed_host=tindravel&url=https%3A%2F%2Fwww.figma.com%2Ffile%2Fabc%2FDesign"],
    ["CodePen", "https://codepen.io/team/pen/abcdef", true, "https://codepen.io/team/embed/abcdef"],
    ["the maps host", "https://maps.google.com/?q=Oslo", true, "https://maps.google.com/maps?q=https%3A%2F%2Fmaps.google.com%2F%3Fq%3DOslo&output=embed"],
    ["maps under the main host", "https://www.google.com/maps/place/Oslo", true, "https://maps.google.com/maps?q=https%3A%2F%2Fwww.google.com%2Fmaps%2Fplace%2FOslo&output=embed"],
    ["the main host outside maps", "https://www.google.com/search?q=x", false, null],
    ["http is embedded over https", "http://codepen.io/team/pen/abcdef", true, "https://codepen.io/team/embed/abcdef"],
  ])("%s", (_name, typed, allowed, embedded) => {
    expect(isAllowedEmbed(typed)).toBe(allowed);
    if (embedded !== null) {
      expect(toEmbedUrl(typed)).toBe(embedded);
      expect(frameableEmbed(toEmbedUrl(typed))).toBe(embedded);
    }
  });

  it.each([
    ["http", "http://codepen.io/team/embed/abcdef"],
    ["a script address", "javascript://codepen.io/%0aalert(1)"],
    ["outside the list", "https://example.com/"],
    ["not text", 42],
  ])("a stored address that is %s is not framed", (_name, stored) => {
    expect(frameableEmbed(stored)).toBeNull();
  });
});

describe("file sizes and symbols", () => {
  it.each([
    ["image/png", "\u{1F5BC}"],
    ["video/mp4", "\u{1F3AC}"],
    ["audio/ogg", "\u{1F3B5}"],
    ["application/pdf", "\u{1F4C4}"],
    ["application/zip", "\u{1F5DC}"],
    ["application/x-7z-archive", "\u{1F5DC}"],
    ["application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "\u{1F4CA}"],
    ["application/vnd.ms-excel", "\u{1F4CA}"],
    ["application/msword", "\u{1F4DD}"],
    ["application/octet-stream", "\u{1F4CE}"],
    ["", "\u{1F4CE}"],
  ])("%s has %s", (type, symbol) => {
    expect(fileTypeSymbol(type)).toBe(symbol);
  });

  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1_048_575, "1024.0 KB"],
    [1_048_576, "1.0 MB"],
    [5_242_880, "5.0 MB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  it("keeps files below 5 MiB only", () => {
    expect([isStorable(5_242_879), isStorable(5_242_880)]).toEqual([true, false]);
  });

  it.each([
    [3, "00:03", " 0:03"],
    [125, "02:05", " 2:05"],
    [3600, "60:00", " 60:00"],
  ])("%d seconds read %s, %s in HTML", (seconds, clock, html) => {
    expect(formatClock(seconds)).toBe(clock);
    expect(durationText(seconds)).toBe(html);
  });

  it.each([
    ["base64", "data:text/plain;base64,aGVsbG8=", "hello", "text/plain"],
    ["percent-encoded", "data:text/plain,a%20b", "a b", "text/plain"],
  ])("decodes a %s data address", async (_name, address, text, type) => {
    const blob = dataUrlToBlob(address)!;
    expect(blob.type).toBe(type);
    const read = await new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsText(blob);
    });
    expect(read).toBe(text);
  });

  it.each([["https://example.com/a.txt"], ["data:text/plain;base64,%%%"]])("gives nothing for %s", (address) => {
    expect(dataUrlToBlob(address)).toBeNull();
  });
});

describe("page details", () => {
  it.each([
    [
      "og: over name and title",
      '<title>T</title><meta name="title" content="N"><meta property="og:title" content="OG"><meta name="description" content="D">',
      { title: "OG", description: "D" },
    ],
    ["name over title", '<title>T</title><meta name="title" content="N">', { title: "N", description: "" }],
    ["the title", "<title> The page </title>", { title: "The page", description: "" }],
    ["the address when nothing else", "just text", { title: "https://x.test/a", description: "" }],
    ["og:description over name", '<meta name="description" content="D"><meta property="og:description" content="OD">', { title: "https://x.test/a", description: "OD" }],
  ])("%s", (_name, html, expected) => {
    expect(pageMeta(html, "https://x.test/a")).toEqual(expected);
  });

  it("reads a page without running or loading what it holds", () => {
    const html = '<title>T</title><img src="x" onerror="window.__ran = true"><script>window.__ran = true</script>';
    expect(pageMeta(html, "https://x.test/").title).toBe("T");
    expect((window as { __ran?: boolean }).__ran).toBeUndefined();
  });

  it.each([
    ["https://sub.example.com/a?b", "https://www.google.com/s2/favicons?domain=sub.example.com&sz=32", "sub.example.com"],
    ["file:///etc/hostname", "", "file:///etc/hostname"],
    ["not an address", "", "not an address"],
  ])("%s", (address, favicon, host) => {
    expect(faviconUrl(address)).toBe(favicon);
    expect(shownHost(address)).toBe(host);
  });
});
