import { Text } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { highlightSpans } from "./highlightSpans";
import { pieceAround } from "./lazyHighlight";

describe("highlightSpans", () => {
  it.each([
    ["a keyword and a number", "const a = 1", "javascript", [[0, 5, "hljs-keyword"], [10, 11, "hljs-number"]]],
    ["a comment over two lines", "/* a\nb */", "css", [[0, 9, "hljs-comment"]]],
    ["plain text", "const a = 1", "plaintext", []],
    ["a language the highlighter does not know", "const a = 1", "cobol", []],
  ])("%s", (_name, text, language, spans) => {
    expect(highlightSpans(text, language).map(({ from, to, className }) => [from, to, className])).toEqual(spans);
  });
});

describe("pieceAround", () => {
  const doc = Text.of(["a1", "a2", "", "b1", "b2", "b3", "", ""]);
  const at = (line: number, column = 0) => doc.line(line).from + column;
  const linesOf = (text: Text) => ({ from, to }: { from: number; to: number }) => [text.lineAt(from).number, text.lineAt(to).number];
  const lines = linesOf(doc);
  it.each([
    ["the lines up to the blank ones either side", at(5, 1), [4, 6]],
    ["from the first line", at(1), [1, 2]],
    ["a blank line and the lines after it", at(3), [3, 6]],
    ["the last, blank line alone", at(8), [8, 8]],
  ])("%s", (_name, position, expected) => {
    expect(lines(pieceAround(doc, position))).toEqual(expected);
  });

  it("stops at a bound on the lines it takes", () => {
    const long = Text.of(Array.from({ length: 1000 }, (_, i) => `line ${i}`));
    expect(linesOf(long)(pieceAround(long, long.line(500).from)).map((n) => n - 500)).toEqual([-100, 100]);
  });
});
