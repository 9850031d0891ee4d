import { convertLineEndings, decodeFileBytes, detectLineEnding, encodeText } from "./encoding";

const utf16 = (text: string, littleEndian: boolean) => {
  const out = [littleEndian ? 0xff : 0xfe, littleEndian ? 0xfe : 0xff];
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    out.push(...(littleEndian ? [unit & 0xff, unit >> 8] : [unit >> 8, unit & 0xff]));
  }
  return Uint8Array.from(out);
};
const utf8 = (text: string) => new TextEncoder().encode(text);
const withBom = (text: string) => Uint8Array.from([0xef, 0xbb, 0xbf, ...utf8(text)]);

describe("file bytes survive a read and an unchanged save", () => {
  it.each([
    ["UTF-8, LF", utf8("one\ntwo\n"), "utf-8", "LF", "one\ntwo\n"],
    ["UTF-8, CRLF", utf8("é\r\nü\r\n"), "utf-8", "CRLF", "é\r\nü\r\n"],
    ["UTF-8 with BOM, CR", withBom("a\rb"), "utf-8-bom", "CR", "a\rb"],
    ["UTF-16 LE, CRLF, astral", utf16("x 😀\r\ny", true), "utf-16le", "CRLF", "x 😀\r\ny"],
    ["UTF-16 BE, LF", utf16("Grüße\nok", false), "utf-16be", "LF", "Grüße\nok"],
    ["UTF-16 LE, empty", utf16("", true), "utf-16le", undefined, ""],
    ["empty", new Uint8Array(), "utf-8", undefined, ""],
  ])("%s", (_label, bytes, encoding, lineEnding, text) => {
    const decoded = decodeFileBytes(bytes);
    expect(decoded).toEqual({ text, encoding });
    expect(detectLineEnding(text)).toBe(lineEnding);
    const written = encodeText(convertLineEndings(text, lineEnding ?? "LF"), decoded.encoding);
    expect(Array.from(written)).toEqual(Array.from(bytes));
  });

  // Such bytes would come back changed from a save: they are not read as text at all.
  it.each([
    ["a lone byte", [0xff], "utf-8"],
    ["a cut mark", [0xef, 0xbb], "utf-8"],
    ["Latin-1", [...utf8("caf"), 0xe9], "utf-8"],
    ["UTF-16 LE of an odd length", [0xff, 0xfe, 0x61, 0x00, 0x62], "utf-16le"],
    ["UTF-16 BE with a lone surrogate", [0xfe, 0xff, 0xd8, 0x00, 0x00, 0x61], "utf-16be"],
  ])("%s is not text", (_label, bytes, encoding) => {
    expect(decodeFileBytes(Uint8Array.from(bytes))).toEqual({ text: null, encoding });
  });
});

describe("line endings", () => {
  it.each([
    ["a\r\nb\nc", "CRLF"],
    ["a\rb\r\n", "CR"],
    ["a\nb\r\n", "LF"],
    ["no break", undefined],
  ])("the first break of %j decides", (text, expected) => {
    expect(detectLineEnding(text)).toBe(expected);
  });

  it.each([
    ["CRLF", "a\r\nb\r\nc\r\nd\r\n\r\n"],
    ["CR", "a\rb\rc\rd\r\r"],
    ["LF", "a\nb\nc\nd\n\n"],
    ["unknown", "a\nb\nc\nd\n\n"],
  ])("%s turns every break into one kind", (lineEnding, expected) => {
    expect(convertLineEndings("a\r\nb\rc\nd\n\r", lineEnding)).toBe(expected);
  });
});
