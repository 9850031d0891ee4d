import { Editor } from "@tiptap/core";
import { Fragment } from "@tiptap/pm/model";
import { afterAll, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { ContentCodec } from "./contentFormat";
import { converterDocument } from "./converterDocument";
import { chunkHtml } from "./markdownHtml";

const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
afterAll(() => editor.destroy());
const { schema } = editor;

// The page's own reading of the same Markdown, as a short file is read: sanitised body, then the
// editor's parser.
const parsed = (markdown: string) => new ContentCodec("markdown").read(markdown, schema).toJSON();
const read = (markdown: string) => {
  const nodes = converterDocument(chunkHtml(markdown));
  if (nodes === null) return null;
  const doc = schema.topNodeType.create(null, Fragment.fromArray(nodes.map((node) => schema.nodeFromJSON(node))));
  doc.check();
  return doc.toJSON();
};

describe("the converter's markup read without a page", () => {
  it.each([
    ["paragraphs and headings", "# One\n\nfirst para\n\n## Two\n\n###### six\n\nlast"],
    ["white space and line breaks", "a  b\tc\nnext line\n\n  indented *em* **strong**\nafter a break\n\ntrailing  \nhard break"],
    ["emphasis nested", "***both*** and *a **b** c* and ~~gone~~ and **_mixed_ text**"],
    ["spaces around marks", "word *em* word\n\n*em* start\n\nend *em*\n\n*a* *b*\n\n** not strong **"],
    ["code spans", "a `code` b and `` x ` y `` and `  spaced  `"],
    ["links", "[web](https://example.com/a?b=1&c=2&lt=3) [q](x.md?a&amp=1) [mail](mailto:x@y.z) [rel](other.md) [t](https://x.y \"Title\")\n\n<https://auto.example> and www.example.com and x@y.zz"],
    ["reference links", "[a][ref] and [b]\n\n[ref]: https://example.com/r \"T\"\n[b]: other.md"],
    ["links with emphasis", "[*em* link](https://e.x) and *[in em](https://e.x)*"],
    ["escaped characters", "a &amp; b < c > d \"q\" 'a' \\*not em\\* 1 & 2 &x=1"],
    ["lists", "- a\n- b\n  - nested\n  - more\n- c\n\n1. one\n2. two\n\n3. three\n4. four\n\n0. zero"],
    ["loose lists", "- a\n\n- b\n\n  second para\n\n- c\n  > quoted"],
    ["list items with breaks and marks", "- **bold** item\n  next line\n- *em*\n- [link](https://x.y) end"],
    ["quotes", "> one\n> two\n\n> a\n>\n> b\n\n> - list\n> - in quote\n\n> # heading"],
    ["rules", "a\n\n---\n\nb\n\n***"],
    ["a break at a mark's edge", "**bold  \nnext**\n\n*a*  \n*b*"],
    ["unicode text", "naïve café — “quotes” … 😀"],
  ])("reads %s as the page's parser does", (_name, markdown) => {
    const nodes = read(markdown);
    expect(nodes).not.toBeNull();
    expect(nodes).toEqual(parsed(markdown));
  });

  // Markup the reader leaves to the page: its answer is null, and the page reads the HTML.
  it.each([
    ["an image", "![alt](https://x.y/i.png)"],
    ["a table", "| a |\n| - |\n| b |"],
    ["a fenced block", "```js\nlet a;\n```"],
    ["a task list", "- [ ] todo\n- [x] done"],
    ["a named character", "a &copy; b"],
    ["a numeric character", "a &#8212; b"],
    ["a link of another scheme", "[x](data:text/html,x)"],
    ["a protocol-relative link", "[x](//host/path)"],
    ["a link ending in a character's name", "[x](https://a.b/?q&copy)"],
    ["a title read as a number", "[x](https://x.y \"42\")"],
    ["code inside bold", "**`code`**"],
    ["a link inside a link's text", "[a [b](https://b.c) c](https://a.b)"],
    ["an empty list item", "- a\n-\n- b"],
    ["a list item opening with a list", "- - nested"],
    ["a list item opening with a heading", "- # head"],
  ])("leaves %s to the page", (_name, markdown) => {
    expect(read(markdown)).toBeNull();
  });

  // Texts pieced together at random from the markup a writer types, the same every run.
  it("reads any prose it takes as the page's parser does", () => {
    const FRAGMENTS = ["word", " ", "  ", "\n", "\n\n", "  \n", "\n  ", "*", "**", "_", "`", "~~", "[link](https://x.y/a)", "[rel](b.md \"T\")", "- ", "1. ", "> ", "# ", "\t", "&", "<", "\\", "www.a.bc", "---", "\n- ", "\n  - "];
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    let taken = 0;
    for (let round = 0; round < 400; round++) {
      const markdown = Array.from({ length: 4 + random(30) }, () => FRAGMENTS[random(FRAGMENTS.length)]).join("");
      const nodes = read(markdown);
      if (nodes === null) continue;
      taken++;
      expect(nodes, JSON.stringify(markdown)).toEqual(parsed(markdown));
    }
    expect(taken).toBeGreaterThan(150);
  });

  it("reads a long mixed text chunk by chunk as the page reads it whole", () => {
    const parts: string[] = [];
    for (let i = 0; i < 300; i++) {
      parts.push(
        i % 20 === 0 ? `## Section ${i}` : i % 7 === 0 ? `- item ${i} with **bold** text\n- another _item_ ${i}` : i % 11 === 0 ? `> quoted ${i}\n> more` : `Paragraph ${i}: the quick brown fox, and [a link](https://example.com/${i}) follows.`,
      );
    }
    const markdown = parts.join("\n\n");
    expect(read(markdown)).toEqual(parsed(markdown));
  });
});
