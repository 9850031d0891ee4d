import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContentCodec } from "./contentFormat";
import { convertedByEdit, destroyEditors, editorWith, element, expectWrittenAsWhole, parse, random, serializedNodes, wholeBlock, wholeText } from "./longBlockTesting";
import { isQuote } from "./nodeKinds";
import { QuoteMarkdown } from "./quoteMarkdown";

afterEach(() => {
  destroyEditors();
  vi.restoreAllMocks();
});

const quotes = (doc: PMNode) => doc.content.content.filter(isQuote);

const quote = (...blocks: string[]) => `<blockquote>${blocks.join("")}</blockquote>`;
const p = (html: string) => `<p>${html}</p>`;

const LIST = "<ul><li><p>a</p></li><li><p>b</p><ul><li><p>nested</p></li></ul></li></ul>";
const ORDERED = '<ol start="9"><li><p>nine</p></li><li><p></p></li><li><p>eleven</p></li></ol>';
const TASKS = '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>done</p></li><li data-type="taskItem" data-checked="false"><p>todo</p></li></ul>';
const CODE = '<pre><code class="language-js">let x = 1;\n\n\n```\nlet y;</code></pre>';
const TABLE = "<table><tr><th>h</th><th>i</th></tr><tr><td>a|b</td><td><p>one</p><p>two</p></td></tr></table>";
const HTML_TABLE = "<table><tr><td>no</td><td>heading</td></tr></table>";
const EQUATION = '<div data-type="equation" latex="x^2"></div>';
const CALLOUT = '<div data-type="callout" type="warning" text="Note: see &lt;b&gt;"></div>';

describe("a quote written block by block", () => {
  // `whole`: the shape cannot be split, and the quote is converted whole.
  it.each([
    ["paragraphs", quote(p("one"), p("two"), p("three")), false],
    ["empty paragraphs first, between and last", quote(p(""), p("a"), p(""), p(""), p("b"), p("")), false],
    ["only empty paragraphs: a blank quote", quote(p(""), p("")), true],
    ["empty paragraphs around an empty quote", quote(p(""), quote(p("")), p("")), true],
    ["hard breaks, one ending a paragraph and one alone", quote(p("line<br>break<br>"), p("<br>"), p("after")), false],
    ["only a hard break", quote(p("<br>")), false],
    ["lists bulleted, ordered from a start and of tasks", quote(p("lists:"), LIST, ORDERED, TASKS), false],
    ["a list first and last", quote(LIST, p("between"), ORDERED), false],
    ["code with blank lines and a fence in it", quote(CODE, p("after"), "<pre><code></code></pre>"), false],
    ["tables, one kept as HTML", quote(TABLE, p("between"), HTML_TABLE), false],
    ["quotes nested, holding lists and code", quote(p("outer"), quote(p("inner"), quote(LIST, CODE), p("")), p("outer again")), false],
    ["headings, rules and images", quote("<h2>head</h2>", "<hr>", '<img src="https://example.com/a.png" alt="pic">', '<img src="https://example.com/b.png">', "<h6>small</h6>"), false],
    ["text that reads as markup, spaces at the edges and a line separator", quote(p("> not quoted"), p("  spaced  "), p("- [ ] not a box"), p("a\u2028b"), p("1. not ordered")), false],
    ["the program's own nodes, alone and in text", quote(EQUATION, p('see <span data-type="footnote" notetext="a note"></span> here'), CALLOUT), false],
    ["only an own node", quote(EQUATION), false],
    ["a block holding the converter's own mark", quote(p("a \u0001 mark"), p("b")), false],
  ])("%s: as converting the quote whole", (_name, html, whole) => {
    expectWrittenAsWhole(html, isQuote, new QuoteMarkdown(element), whole);
  });

  it("of random shapes, as converting it whole", () => {
    const { next, pick } = random(20250107);
    const INLINE = ["word", "", "", " spaced ", "<strong>bold</strong> and <em>it</em>", "line<br>break", "<br>", "end<br>", "<code>x`y</code>", "> looks quoted", "- looks bulleted", "# hash"];
    const block = (depth: number): string =>
      pick([
        () => p(pick(INLINE)),
        () => p(pick(INLINE)),
        () => `<h3>${pick(INLINE)}</h3>`,
        () => pick([LIST, ORDERED, TASKS, CODE, TABLE, HTML_TABLE, EQUATION, "<hr>", '<img src="https://example.com/a.png">']),
        () => (depth < 2 ? quoteHtml(depth + 1) : p("deep")),
      ])();
    const quoteHtml = (depth: number) => quote(...Array.from({ length: 1 + Math.floor(next() * (depth === 0 ? 12 : 3)) }, () => block(depth)));
    // One writer for every quote: blocks it knows from one quote must not leak into another.
    const writer = new QuoteMarkdown(element);
    for (let round = 0; round < 150; round++) {
      for (const found of quotes(parse(`${quoteHtml(0)}${quoteHtml(0)}`))) expect(writer.markdown(found), `round ${round}`).toBe(wholeBlock(found));
    }
  });
});

describe("a long quote after edits", () => {
  const PARAGRAPHS = 100;
  const html = `${quote(...Array.from({ length: PARAGRAPHS }, (_, index) => p(`para ${index}`)))}<p>after</p>`;

  // The blocks converted since the last call: a paragraph by its text, another block by its type
  // and its number of children.
  function convertedBlocks() {
    const serialized = serializedNodes();
    return () => serialized().map((node) => (node.type.name === "paragraph" ? node.textContent : `${node.type.name} of ${node.childCount}`));
  }

  // Where the block at `index` of the first quote starts.
  const blockAt = (doc: PMNode, index: number) => {
    let pos = 1;
    for (let before = 0; before < index; before++) pos += doc.firstChild!.child(before).nodeSize;
    return pos;
  };

  it.each([
    ["typing in a paragraph", (editor: Editor) => editor.commands.insertContentAt(blockAt(editor.state.doc, 20) + 1, "new "), ["new para 20"]],
    ["a paragraph split", (editor: Editor) => editor.chain().setTextSelection(blockAt(editor.state.doc, 10) + 5).splitBlock().run(), ["para", " 10"]],
    ["two paragraphs joined", (editor: Editor) => editor.chain().setTextSelection(blockAt(editor.state.doc, 11) + 1).joinBackward().run(), ["para 10para 11"]],
    ["a paragraph removed", (editor: Editor) => editor.commands.deleteRange({ from: blockAt(editor.state.doc, 5), to: blockAt(editor.state.doc, 6) }), []],
    ["a paragraph put in", (editor: Editor) => editor.commands.insertContentAt(blockAt(editor.state.doc, 5), p("put in")), ["put in"]],
    ["a paragraph quoted once more", (editor: Editor) => editor.chain().setTextSelection(blockAt(editor.state.doc, 7) + 1).wrapIn("blockquote").run(), ["blockquote of 1"]],
    // The paragraph is a block of the document now.
    ["the last paragraph lifted out", (editor: Editor) => editor.chain().setTextSelection(blockAt(editor.state.doc, PARAGRAPHS - 1) + 1).lift("blockquote").run(), ["para 99"]],
  ])("%s converts only the blocks it changed", (_name, edit, changed) => {
    expect(convertedByEdit(editorWith(html), edit, convertedBlocks())).toEqual(changed);
  });

  it("is converted ahead over several slices, and an edit between them is not lost", () => {
    const editor = editorWith(html);
    const codec = new ContentCodec("markdown");
    // A clock that moves on a millisecond each time it is read: a slice has time for two runs of
    // blocks.
    let now = 0;
    vi.spyOn(performance, "now").mockImplementation(() => ++now);
    let slices = 1;
    for (; !codec.prepare(editor.state.doc, 2.5); slices++) {
      expect(slices).toBeLessThan(PARAGRAPHS);
      if (slices === 1) editor.commands.insertContentAt(blockAt(editor.state.doc, 0) + 1, "new ");
    }
    expect(slices).toBeGreaterThan(2);
    const converted = convertedBlocks();
    const text = codec.write(editor.state.doc);
    expect(converted(), "left to convert").toEqual([]);
    expect(text).toBe(wholeText(editor.state.doc));
  });
});
