import { Editor } from "@tiptap/core";
import { DOMParser as DocumentParser, Schema } from "@tiptap/pm/model";
import { afterAll, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { markdownToBody } from "./markdown";
import { documentParser } from "./documentParser";

const body = (html: string) => new DOMParser().parseFromString(html, "text/html").body;

// Both parsers read the same element tree: what one makes of it, the other must too.
const sameAsLibrary = (schema: Schema, html: string) => {
  const ours = documentParser(schema).parse(body(html));
  const library = DocumentParser.fromSchema(schema).parse(body(html));
  expect(ours.toJSON()).toEqual(library.toJSON());
  return ours;
};

describe("the parser for documents read from files", () => {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  afterAll(() => editor.destroy());

  it.each([
    ["text blocks and marks", markdownToBody("# Title\n\nSome **bold**, _it_, ~~gone~~ and `code`, [a link](https://example.com).\n\n> quoted\n\n---").innerHTML],
    ["lists, task lists, code and a table", markdownToBody("1. one\n2. two\n\n- [ ] todo\n- [x] done\n\n```js\nlet x = 1;\n```\n\n| a | b |\n| :- | -: |\n| 1 | 2 |").innerHTML],
    ["the program's own blocks and inline nodes", '<div data-type="equation" latex="x^2"></div><p>A <span data-type="footnote" footnoteid="f1" notetext="n"></span> and <span data-type="citation" citekey="A1" author="A" year="2001"></span>.</p><div data-type="callout"><p>inside</p></div>'],
    ["styled spans, comments and suggested edits", '<p><span style="color: red; font-family: Georgia">red</span> <span data-comment-id="c1" data-comment-text="t">noted</span> <span data-edit-id="e1" data-edit-type="insert">new</span></p>'],
    ["elements no rule names, and foreign ones", '<section><article><p>deep</p></article></section><p><svg><foreignObject><p>x</p></foreignObject></svg><font>old</font><img src="data:image/png;base64,AA=="></p>'],
  ])("reads %s as the library's parser does", (_name, html) => {
    expect(sameAsLibrary(editor.schema, html).childCount).toBeGreaterThan(0);
  });

  // Rules whose selectors name no element, name several, or look past the element itself can
  // match elements of any name; a rule whose attributes refuse an element leaves it to the next.
  it("tries every rule a selector cannot rule out, in the library's order", () => {
    const schema = new Schema({
      nodes: {
        doc: { content: "block+" },
        text: { group: "inline" },
        note: { group: "block", content: "inline*", parseDOM: [{ tag: "[data-note]" }] },
        paragraph: { group: "block", content: "inline*", parseDOM: [{ tag: "p" }] },
        item: { group: "block", content: "inline*", parseDOM: [{ tag: "ul > li" }] },
        either: { group: "block", content: "inline*", parseDOM: [{ tag: "h1, h2" }] },
        picky: { group: "block", content: "inline*", parseDOM: [{ tag: "div.picky", getAttrs: (dom) => (dom.textContent === "yes" ? {} : false) }] },
        plain: { group: "block", content: "inline*", parseDOM: [{ tag: "div" }] },
      },
    });
    const doc = sameAsLibrary(schema, '<p data-note>n</p><ul><li>i</li></ul><h2>e</h2><div class="picky">yes</div><div class="picky">no</div><p>p</p>');
    expect(doc.content.content.map((node) => node.type.name)).toEqual(["note", "item", "either", "picky", "plain", "paragraph"]);
  });
});
