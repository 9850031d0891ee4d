import { Editor, type AnyExtension, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { markdownToHtml } from "../convert/markdown";
import { showOpenedDocument } from "../rich/openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { ownNode } from "./ownNode";

// Two nodes made only through the shared helper: whatever it registers gets the Markdown form.
const Sample = ownNode({
  name: "sampleBlock",
  dataType: "sample-block",
  attributes: { text: { default: "" }, count: { default: 2, typed: true }, expanded: { default: true, typed: true } },
});
const Marker = ownNode({
  name: "sampleMarker",
  dataType: "sample-marker",
  inline: true,
  attributes: { noteText: { default: "" } },
  renderExtras: (node) => ({ attributes: { title: String(node.attrs.noteText) } }),
});

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function editorWith(extensions: AnyExtension[], markdown: string) {
  const codec = new ContentCodec("markdown");
  const editor = new Editor({ extensions: [...richExtensions(NOTE_PLACEHOLDER), ...extensions] });
  showOpenedDocument(editor, codec.read(markdown, editor.schema));
  editors.push(editor);
  return { editor, codec };
}

// Saved and opened again, twice: the second file must equal the first.
function roundTrip(content: JSONContent[], extensions: AnyExtension[] = [Sample, Marker]) {
  const first = editorWith(extensions, "");
  first.editor.commands.setContent({ type: "doc", content });
  const saved = first.codec.write(first.editor.state.doc);
  const again = editorWith(extensions, saved);
  return { saved, doc: again.editor.state.doc.toJSON() as JSONContent, resaved: again.codec.write(again.editor.state.doc) };
}

const HARD_VALUES = [
  ["a colon that looks like a scheme", "Note: see"],
  ["quotes", `say "hi" and 'bye'`],
  ["markup", "a < b && c > d </div> <script>x</script>"],
  ["a blank line", "first\n\nsecond\r\nthird"],
  ["a number", "2"],
  ["a boolean", "true"],
  ["a pipe and markdown marks", "| *a* _b_ `c` \\ [d](e)"],
];

describe("own nodes in Markdown", () => {
  it.each(HARD_VALUES)("a block keeps text with %s", (_name, value) => {
    const block = { type: "sampleBlock", attrs: { text: value, count: 3, expanded: false } };
    const { saved, doc, resaved } = roundTrip([{ type: "paragraph", content: [{ type: "text", text: "before" }] }, block]);
    expect(doc.content![1]).toEqual(block);
    expect(resaved).toBe(saved);
    expect(saved.split("\n").filter((line) => line.includes("sample-block"))).toHaveLength(1);
  });

  it.each(HARD_VALUES)("an inline node keeps text with %s", (_name, value) => {
    const paragraph = {
      type: "paragraph",
      attrs: { textAlign: null },
      content: [{ type: "text", text: "See " }, { type: "sampleMarker", attrs: { noteText: value } }, { type: "text", text: " here." }],
    };
    const { saved, doc, resaved } = roundTrip([paragraph]);
    expect(doc.content![0]).toEqual(paragraph);
    expect(resaved).toBe(saved);
  });

  // Every block of the editor, each attribute holding the hard value.
  const BLOCKS: [string, (value: string) => JSONContent, boolean][] = [
    ["equation", (value) => ({ type: "equation", attrs: { latex: value } }), false],
    ["columns", (value) => ({ type: "columns", attrs: { count: 3, widths: value, contents: JSON.stringify([value, "", value]) } }), false],
    ["callout", (value) => ({ type: "callout", attrs: { type: value, text: value } }), false],
    ["toggle", (value) => ({ type: "toggle", attrs: { title: value, content: value, expanded: false } }), false],
    ["tableOfContents", () => ({ type: "tableOfContents" }), false],
    ["smartChip", (value) => ({ type: "smartChip", attrs: { chipType: value, value, display: value } }), true],
    ["mergeField", (value) => ({ type: "mergeField", attrs: { name: value } }), true],
    ["footnote", (value) => ({ type: "footnote", attrs: { footnoteId: value, noteText: value } }), true],
  ];
  const CASES = BLOCKS.flatMap(([name, make, inline]) => HARD_VALUES.map(([what, value]) => [name, what, make(value), inline] as const));

  it.each(CASES)("%s keeps %s", (_name, _what, node, inline) => {
    const content = inline
      ? [{ type: "paragraph", attrs: { textAlign: null }, content: [{ type: "text", text: "a " }, node, { type: "text", text: " b" }] }]
      : [{ type: "paragraph", attrs: { textAlign: null }, content: [{ type: "text", text: "a" }] }, node, { type: "paragraph", attrs: { textAlign: null }, content: [{ type: "text", text: "b" }] }];
    const { saved, doc, resaved } = roundTrip(content, []);
    expect(doc.content).toEqual(content);
    expect(resaved).toBe(saved);
  });

  it("blocks keep their place in a table cell, a list item and a quote", () => {
    const para = (...content: JSONContent[]) => ({ type: "paragraph", attrs: { textAlign: null }, content });
    const cellAttrs = { colspan: 1, rowspan: 1, colwidth: null, align: null, textAlign: null };
    const cell = (type: string, ...content: JSONContent[]) => ({ type, attrs: cellAttrs, content });
    const callout = { type: "callout", attrs: { type: "info", text: "a | b\n\nc" } };
    const content = [
      {
        type: "table",
        content: [
          { type: "tableRow", content: [cell("tableHeader", para({ type: "text", text: "h1" })), cell("tableHeader", para({ type: "text", text: "h2" }))] },
          {
            type: "tableRow",
            content: [
              cell("tableCell", para({ type: "text", text: "x" }, { type: "footnote", attrs: { footnoteId: "f|1", noteText: "n | o\n\np" } })),
              cell("tableCell", callout),
            ],
          },
        ],
      },
      { type: "bulletList", content: [{ type: "listItem", content: [para({ type: "text", text: "item" }), callout] }] },
      { type: "blockquote", content: [callout] },
      para({ type: "text", text: "end" }),
    ];
    const { doc, saved, resaved } = roundTrip(content, []);
    expect(doc.content).toEqual(content);
    expect(resaved).toBe(saved);
    // A table without a heading row is written as HTML: its own nodes stay on one line.
    const headless = { type: "table", content: [content[0].content![1]] };
    const kept = roundTrip([headless, para({ type: "text", text: "end" })], []);
    expect(kept.saved).toContain('<div data-type="callout" type="info" text="a &#124; b&#10;&#10;c"></div>');
    expect(kept.doc.content![0]).toEqual(headless);
  });

  it("a paragraph holding only an inline node keeps it", () => {
    const paragraph = { type: "paragraph", attrs: { textAlign: null }, content: [{ type: "sampleMarker", attrs: { noteText: "" } }] };
    expect(roundTrip([paragraph]).doc.content![0]).toEqual(paragraph);
  });

  it.each([
    ["only the two typed attributes become numbers or booleans", '<div data-type="sample-block" text="2" count="4" expanded="false"></div>', { text: "2", count: 4, expanded: false }],
    ["absent attributes take their defaults", '<div data-type="sample-block"></div>', { text: "", count: 2, expanded: true }],
    ["attribute names in any case", '<div data-type="sample-block" TEXT="x"></div>', { text: "x", count: 2, expanded: true }],
  ])("reading raw HTML: %s", (_name, markdown, attrs) => {
    const { editor } = editorWith([Sample, Marker], markdown);
    expect(editor.state.doc.firstChild!.toJSON()).toEqual({ type: "sampleBlock", attrs });
  });

  it("keeps unknown attributes only on own nodes", () => {
    const html = markdownToHtml('<div data-type="sample-block" text="Note: see" onclick="x()"></div>\n\n<div text="Note: see" title="Note: see"></div>');
    expect(html).toBe('<div data-type="sample-block" text="Note: see"></div>\n\n<div title="Note: see"></div>');
  });

  it("a file without own nodes is written as before", () => {
    const { saved } = roundTrip([{ type: "paragraph", content: [{ type: "text", text: "Plain *text* here" }] }], []);
    expect(saved).toBe("Plain \\*text\\* here");
  });
});
