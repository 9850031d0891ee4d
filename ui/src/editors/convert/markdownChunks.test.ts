import { marked } from "marked";
import { describe, expect, it } from "vitest";
import { markdownChunks } from "./markdownChunks";

const html = (markdown: string) => marked.parse(markdown, { gfm: true, breaks: true, async: false }) as string;
// Line feeds between blocks may differ at a cut; the editor reads no text there.
const blocks = (text: string) => text.replace(/>\s+</g, "><").trim();
const whole = (markdown: string) => blocks(html(markdown));
const pieced = (markdown: string, size: number) => blocks(Array.from(markdownChunks(markdown, size), html).join(""));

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
];

describe("markdownChunks", () => {
  it.each(SAMPLES)("converts %s exactly as the whole text", (_name, sample) => {
    const text = sample.repeat(5);
    for (const size of [1, 16, 64]) expect(pieced(text, size)).toBe(whole(text));
  });

  it.each([
    ["reference definitions", "[a]: https://example.com\n\ntext [a]\n\n"],
    ["a comment", "<!--\n\nhidden\n\n-->\n\ntext\n\n"],
    ["a pre block", "<pre>\n\nkept\n\n</pre>\n\ntext\n\n"],
  ])("keeps a text with %s whole", (_name, sample) => {
    expect([...markdownChunks(sample.repeat(5), 1)]).toHaveLength(1);
  });

  it("cuts a long text into pieces that together are the text", () => {
    const text = "A paragraph of text.\n\n".repeat(2000);
    const chunks = [...markdownChunks(text)];
    expect(chunks.length).toBeGreaterThan(4);
    expect(chunks.join("\n")).toBe(text);
  });
});
