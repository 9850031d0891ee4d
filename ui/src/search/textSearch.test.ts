import { describe, expect, it } from "vitest";
import { isBinaryPath, searchFiles, searchText, type SearchOptions } from "./textSearch";

const plain: SearchOptions = { caseSensitive: false, wholeWord: false };
const whole: SearchOptions = { caseSensitive: false, wholeWord: true };
const exact: SearchOptions = { caseSensitive: true, wholeWord: false };

// Replaces every match, the way a found range is replaced in a text.
const replaceAll = (text: string, query: string, by: string, options: SearchOptions) =>
  searchText(text, query, options)
    .reverse()
    .reduce((out, match) => out.slice(0, match.start) + by + out.slice(match.end), text);

describe("searchText", () => {
  it.each([
    ["overlapping hits count", "aaa", "aa", plain, [0, 1]],
    ["an empty query finds nothing", "abc", "", plain, []],
    ["case is ignored", "Cat CAT cat", "cat", plain, [0, 4, 8]],
    ["case counts when asked", "Cat CAT cat", "cat", exact, [8]],
    ["whole word: inside a word, before an underscore or digit, no", "concatenate cat_1 cat9", "cat", whole, []],
    ["whole word: beside a hyphen and at both ends, yes", "cat cat-1 x-cat", "cat", whole, [0, 4, 12]],
    ["whole word: the text alone", "cat", "cat", whole, [0]],
    ["a dotted capital I keeps the offsets after it", "İstanbul cat", "cat", plain, [9]],
    ["a dotted capital I matches its plain letter", "İstanbul", "istanbul", plain, [0]],
    ["a final sigma is the same letter as any other", "ΟΔΟΣ οδοσ", "οδοσ", plain, [0, 5]],
    ["letters outside the basic plane", "𝒜b 𝒜B", "𝒜b", plain, [0, 4]],
  ] as const)("%s", (_label, text, query, options, starts) => {
    expect(searchText(text, query, options).map((match) => match.start)).toEqual(starts);
  });

  it("replacing by the found offsets touches only the matched letters", () => {
    expect(replaceAll("İstanbul cat", "cat", "dog", plain)).toBe("İstanbul dog");
    expect(replaceAll("İİ cat İ", "İ", "I", plain)).toBe("II cat I");
  });

  it("gives lines, UTF-16 columns and line texts without their line breaks", () => {
    const text = "first\r\n  𝒜 cat\r\nlast cat";
    expect(searchText(text, "cat", plain)).toEqual([
      { line: 2, column: 6, lineText: "  𝒜 cat", start: 12, end: 15, index: 0 },
      { line: 3, column: 6, lineText: "last cat", start: 22, end: 25, index: 1 },
    ]);
    expect(searchText("cat", "cat", plain)[0]).toMatchObject({ line: 1, column: 1, lineText: "cat" });
    expect(searchText("a\nb\n", "b", plain)[0]).toMatchObject({ line: 2, lineText: "b" });
  });
});

describe("searchFiles", () => {
  it("lists the files with matches, in order, with running indexes", () => {
    const items = [
      { path: "/w/a.md", content: "Cat\ncat" },
      { path: "/w/b.md", content: "dog" },
      { path: "/w/c.md", content: "concatenate cat" },
    ];
    expect(searchFiles(items, "cat", plain).map((file) => [file.path, file.matches.map((m) => [m.line, m.index])])).toEqual([
      ["/w/a.md", [[1, 0], [2, 1]]],
      ["/w/c.md", [[1, 0], [1, 1]]],
    ]);
  });
});

describe("isBinaryPath", () => {
  it.each([
    ["a.PNG", true],
    ["x.tar.gz", true],
    ["/w/fonts/f.woff2", true],
    ["Makefile", false],
    ["notes.md", false],
    ["dir.png/file", false],
    ["/w/archive.", false],
  ])("%s: %s", (path, binary) => {
    expect(isBinaryPath(path)).toBe(binary);
  });
});
