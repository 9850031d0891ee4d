import { marked } from "marked";
import { describe, expect, it } from "vitest";
import { markdownChunks } from "./markdownChunks";
import { chunkHtml, htmlRuns } from "./markdownHtml";

const html = (markdown: string) => marked.parse(markdown, { gfm: true, breaks: true, async: false }) as string;
// Line feeds between blocks may differ at a cut; the editor reads no text there. The text of raw
// markup runs on to the next block.
const blocks = (text: string) => text.replace(/>\s+</g, "><").replace(/\s+(?=<(?:p|h\d|ul|ol|pre|blockquote|hr|table)\b)/g, "").trim();

// Converted at every cut the chunker finds in pieces of `sizes`, and whole.
function expectConvertedAsWhole(markdown: string, sizes = [1]) {
  const whole = blocks(html(markdown));
  for (const size of sizes) expect(blocks(Array.from(htmlRuns(markdown, size)).join("")), JSON.stringify(markdown)).toBe(whole);
}

const chunksOf = (markdown: string) => [...markdownChunks(markdown, 1)];

const SAMPLES: [string, string][] = [
  ["paragraphs and headings", "# One\n\nfirst\nline\n\nsecond\n\n## Two\n\nthird\n"],
  ["a loose list", "- a\n\n- b\n\n  more of b\n\nafter\n"],
  ["an ordered list", "1. a\n\n2. b\n\n10. c\n\nafter\n"],
  ["a fence with blank lines", "text\n\n```js\nlet a;\n\nword\n\n```\n\nafter\n"],
  ["a tilde fence with a shorter backtick line", "text\n\n~~~\n```\n\nword\n~~~\n\nafter\n"],
  ["indented code", "text\n\n    code\n\n    more\n\nafter\n"],
  ["a quote", "> a\n\n> b\n\nafter\n"],
  ["a table", "| a | b |\n| --- | --- |\n| 1 | 2 |\n\nafter\n"],
  ["a setext heading", "Title\n=====\n\nbody\n\n___\n\nend\n"],
  ["a task list", "- [ ] a\n\n- [x] b\n\nend\n"],
  ["a raw block", "<div>\n\nx\n\n</div>\n\nafter\n"],
  // Fences the chunker takes for other than the converter's: a cut it makes inside one is undone.
  ["a fence after a line that does not open one", "```a`b\n\n```\ncode\n\npara\n```\n\nafter\n"],
  ["a fence after one closed in a list item", "- x\n\n  ```\n  code\n\npara\n  ```\n  inside\n\nnot para\n  ```\n\nend\n"],
  ["a fence closed by marks of both kinds", "```\ncode\n```~\n\npara\n```\n\nx\n"],
  ["a fence not closed by marks and a tab", "```\ncode\n```\t\n\npara\n```\n\nx\n"],
  ["a fence after fence marks in raw markup", "<div>\n```\n</div>\n\npara\n```\n\nin code\n```\n\nend\n"],
  // A paragraph runs on over a line of tabs or other white space, and a last line of spaces.
  ["lines of white space", "para\n\t\nmore\n\u00a0\nmore\n \t \nmore\n  \nnext\n\nafter\n"],
];

// Lists in the shapes a long one can take, each cut somewhere when converted in small chunks.
const LISTS: [string, string][] = [
  ["a tight list", "- one **bold**\n- two [link](https://example.com/x)\n- three `code`\n"],
  ["each bullet", "* a\n* b\n\n+ c\n+ d\n"],
  ["an ordered list", "3. a\n4. b\n5. c\n\n1) d\n2) e\n"],
  ["a loose list", "- a\n\n- b\n- c\n\n- d\n"],
  ["a list loose within an item", "- a\n- b\n\n  more of b\n- c\n- d\n"],
  ["items over several lines", "- a\n  more of a\n- b\nlazy b\n- c\n- d\n"],
  ["nested items", "- a\n  - a1\n  - a2\n- b\n- c\n    1. deep\n- d\n"],
  ["a list after a paragraph line", "para\n- a\n- b\n- c\n\npara\n1. a\n2. b\n3. c\n"],
  ["task items among others", "- [ ] a\n- b\n- c\n- [x] d\n- e\n"],
  ["a task list", "- [ ] a\n- [x] b\n- [ ] c\n1. [x] d\n2. [ ] e\n"],
  ["a task list loose in one part", "- [ ] a\n- [x] b\n- [ ] c\n\n- [ ] d\n- [x] e\n"],
  ["items beside thematic breaks", "- a\n- b\n- - -\n- c\n- d\n* * *\n* e\n* f\n"],
  ["items with breaks and trailing spaces", "- a  \n- b\\\n- c  \n- d\n"],
  ["items holding other blocks", "- ```\n- > q\n- # h\n- <b>x</b>\n- c\n"],
  ["items after raw markup", "<div>\n- a\n- b\n\n- c\n- d\n"],
  ["items after a fence", "```\n- a\n- b\n```\n- c\n- d\n"],
  // Cut only after items that hold more lines.
  ["an outline", "- one\n  - a\n  - b\n    1. deep\n- two\n  - c\n"],
  ["an ordered outline", "1. one\n   - a\n2. two\n   1) b\n"],
  ["an outline of wide numbers", "9. one\n   - a\n10. two\n    - b\n"],
  ["a loose outline", "- one\n  - a\n\n- two\n  - b\n  \n"],
  ["an outline loose within its items", "- one\n\n  - a\n- two\n  - b\n\n  - c\n"],
  ["items running on", "- a\n  more of a\n- b\nlazy b\n"],
  ["items running on after a break", "- a  \n  b\\\n  c\n- d\ne  \nf\n"],
  ["items running on in a quote or a heading", "- > a\nlazy a\n- b\n  ===\n"],
  ["items holding code", "- a\n\n      code\n- b\n      more\n"],
  ["items holding fences and raw markup deep in", "10. a\n    ```\n    code\n11. b\n    <div>\n\n    x\n"],
  ["items holding code after five spaces", "-     code\n      more\n-     code\n\n"],
  ["items indented with tabs", "- a\n\tmore\n- b\n\t- c\n"],
  ["items in lines ended by carriage returns", "- a\r\n  more\r\n\r\n- b\r\n  - c\r\n"],
  // Items that the converter reads as other than the chunker does, after a quote: cut, then read
  // joined.
  ["an item read as a quote's text", "> - q\n\t\n> - q\n  more\n- a\n- b\n\npara\n"],
  ["an item read as one of another list", "> - q\n\t\n> - q\n  more\n- * a\n- b\n"],
];

describe("markdownChunks", () => {
  it.each([...SAMPLES, ...LISTS])("converts %s exactly as the whole text", (_name, sample) => {
    expectConvertedAsWhole(sample.repeat(5), [1, 16, 64]);
  });

  it.each(LISTS)("cuts %s", (_name, sample) => {
    expect(chunksOf(sample.repeat(5)).some((chunk) => chunk.continuesList)).toBe(true);
  });

  // Texts pieced together at random from lists, lines that their items may hold, and what can stand
  // beside them, the same every run.
  it("converts any list text exactly as the whole text", () => {
    const ITEMS = ["- a", "- b **c**", "* d", "+ e", "1. f", "2. g", "10. h", "1) i", "3) j", "- [ ] k", "- [x] l", "1. [ ] m", "- n  ", "- o\\", "-     p", "- # q"];
    const IN_ITEMS = [
      ...["", "", "  more", "   more", "    more", "lazy", "  - nested", "    1. deep", "   - less", " 2. less", "\tmore", "      code", "  > q", "  ==="],
      ...["  ", "      ", "\t", "\u00a0", "  more  ", "  more\\", "ab```", "#tag", "  <b>x</b>", "    <div>", "    ```", "  ~~~"],
    ];
    const OTHERS = [
      ...["", "", "", "para", "# h", "> q", "> - q", "- - -", "* * *", "***", "---", "===", "-", "1."],
      ...["```", "~~~", "  ```", "```js", "```a`b", "````", "```\t", "<div>", "</div>", "<span>x</span>", "| a | b |", "| --- | --- |", "    code", "- ```", "-\tp", "1. &copy;", "- ![i](https://x.y/i.png)"],
    ];
    const LINES = [...ITEMS, ...IN_ITEMS, ...OTHERS];
    // A multiplier that keeps the product exact: a larger one loses bits and repeats within some
    // hundred texts.
    let seed = 11;
    const random = (n: number) => ((seed = (seed * 48271) % 2147483647), seed % n);
    const pick = (lines: string[]) => lines[random(lines.length)];
    for (let round = 0; round < 300; round++) {
      const lines = Array.from({ length: 10 + random(40) }, () => pick([LINES, ITEMS, IN_ITEMS][random(3)]));
      expectConvertedAsWhole(lines.join(random(4) === 0 ? "\r\n" : "\n"));
    }
  });

  it("cuts a long list into pieces that together are the text", () => {
    const text = Array.from({ length: 9000 }, (_, index) => `- item ${index}: the quick brown fox`).join("\n");
    const chunks = [...markdownChunks(text)];
    expect(chunks.length).toBeGreaterThan(200);
    expect(chunks.slice(1).every((chunk) => chunk.continuesList && chunk.text.startsWith("- item"))).toBe(true);
    expect(chunks.map((chunk) => chunk.text).join("\n")).toBe(text);
    expect(Array.from(htmlRuns(text))).toEqual([chunkHtml(text)]);
  });

  it.each([
    ["a line at the margin after code in an item", "- a\n      code\nlazy\n- b\n\npara\n\n-     code\nlazy\n- c\n\n"],
    ["a line at the margin after a heading or a rule in an item", "- # a\nlazy\n- b\n\npara\n\n- a\n  ***\nlazy\n- b\n\n"],
    ["a line at the margin that may start a heading", "- a\n#tag\n- b\n\n"],
    // The converter reads a line at the margin past the item's indent: "a```" opens a fence there.
    ["a line at the margin after one that opens a fence past the indent", "- a\nab```\nlazy\n- b\n\n"],
    ["a line at the margin after a blank line", "- a\n  - b\n\nlazy\n- c\n\n"],
    ["a line at the margin after a line of other white space", "- a\n  \u00a0\nlazy\n- b\n\n"],
    ["items nested less than their item's text", "1. a\n - b\n2. c\n\n"],
    ["items nested less than a wide number's text", "10. a\n   - b\n11. c\n\n"],
    ["items after a line of other white space", "- a\n\u00a0\n- b\n\n"],
    ["items after more lines, ending in white space", "- a\n  more  \n- b\n\n"],
    // The blank lines that end an item stay in a fence or raw markup at its end, or past the
    // indent of a code block.
    ["items after a fence and blank lines", "- [ ] ```\n  code\n\n\n\n- b\n\n"],
    ["items after raw markup and blank lines", "10. a\n\n    <div>\n    x\n\n11. b\n\n"],
    ["items after code and a blank line wide of the indent", "-      code\n       \n- b\n\n"],
    ["items of other bullets", "- a\n* b\n+ c\n"],
    ["items of other delimiters", "1. a\n2) b\n3. c\n"],
    ["thematic breaks", "- a\n- - -\n* * *\n- b\n\n"],
    ["items after one ending in white space", "- a  \n- b\t\n- c \n\n"],
    ["numbers after a paragraph line", "para\n2. a\n3. b\n4. c\n\n"],
    ["numbers in a quote's last paragraph", "> q\n2. a\n3. b\n\n"],
    ["items in a fence", "```\n- a\n- b\n- c\n```\n"],
    ["items in raw markup", "<div>\n- a\n- b\n- c\n</div>\n\n"],
    ["items after a fence in an item", "- a\n  ```\n```\n- b\n- c\n```\n"],
    ["items after a fence whose info has a backtick", "```a`b\n```\n- a\n- b\n```\n"],
    ["items after a carriage return alone", "para\r```\n- a\n- b\n- c\n```\n"],
    ["items in a text with reference definitions", "[r]: https://example.com\n\n- a\n- b\n- c\n"],
  ])("does not cut %s", (_name, sample) => {
    const text = `para\n\n${sample}`.repeat(5);
    expect(chunksOf(text).some((chunk) => chunk.continuesList)).toBe(false);
    expectConvertedAsWhole(text);
  });

  it.each([
    ["reference definitions", "[a]: https://example.com\n\ntext [a]\n\n"],
    ["a comment", "<!--\n\nhidden\n\n-->\n\ntext\n\n"],
    ["a pre block", "<pre>\n\nkept\n\n</pre>\n\ntext\n\n"],
  ])("keeps a text with %s whole", (_name, sample) => {
    expect(chunksOf(sample.repeat(5))).toHaveLength(1);
  });

  it("cuts a long text into pieces that together are the text", () => {
    const text = "A paragraph of text.\n\n".repeat(2000);
    const chunks = [...markdownChunks(text)];
    expect(chunks.length).toBeGreaterThan(4);
    expect(chunks.map((chunk) => chunk.text).join("\n")).toBe(text);
  });
});
