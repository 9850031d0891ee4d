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
    ["a table's aligned columns", "| left | centre | right | none |\n| :--- | :---: | ---: | --- |\n| a | b | c | d |"],
    ["empty cells and marks in cells", "| a | b |\n| - | - |\n|  | **bold** *em* `code` ~~del~~ |\n| [link](https://x.y \"T\") and www.a.bc |  |\n| short |\n| x | y | dropped |"],
    ["a table of a header alone", "| only | head |\n| --- | :-: |"],
    ["escaped pipes in cells", "| a \\| b | `c \\| d` |\n| --- | --- |\n| \\| | x\\|y |"],
    ["spaces and breaks in cells", "| a  b | c<br>d | e <br> f |\n|-|-|-|\n| *x* y | \\ | **b** `c` |"],
    ["a table between paragraphs", "before\n\n| a |\n| - |\n| b |\nlazy row\n\nafter"],
    ["tables in a quote and list items", "> | a |\n> | - |\n> | b |\n\n- item\n\n  | a |\n  | - |\n  | b |\n\n1. tight\n   | a |\n   | - |\n2. next"],
    ["task lists", "- [ ] todo\n- [x] done *em*\n- [X]  spaced\n\n- [ ] a\n  - [x] nested\n  - [ ] more\n- [ ] after"],
    ["loose task lists", "- [ ] a\n\n- [x] b\n\n  second para\n\n- [ ] c\n  > quoted"],
    ["tasks in a list and a quote", "- plain\n  - [ ] task\n- plain\n\n> - [x] quoted\n> - [ ] task"],
    ["a long table", `| n | text | sum |\n| --: | :-- | :-: |\n${Array.from({ length: 400 }, (_, i) => `| ${i} | row *${i}* | ${i * 7} |`).join("\n")}`],
  ])("reads %s as the page's parser does", (_name, markdown) => {
    const nodes = read(markdown);
    expect(nodes).not.toBeNull();
    expect(nodes).toEqual(parsed(markdown));
  });

  // Markup the reader leaves to the page: its answer is null, and the page reads the HTML.
  it.each([
    ["an image", "![alt](https://x.y/i.png)"],
    ["an image in a table", "| ![alt](https://x.y/i.png) |\n| - |"],
    ["a fenced block", "```js\nlet a;\n```"],
    ["a list of task and plain items", "- [ ] todo\n- plain"],
    ["a task list's empty item", "- [ ] todo\n- [ ] "],
    ["an ordered list of tasks", "1. [ ] todo\n2. [x] done"],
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

  // The converter's table, and the same with one thing it never writes.
  const TABLE = chunkHtml("| a | b |\n| :- | - |\n| c | d |");
  it.each([
    ["a cell spanning columns", '<th align="left">', '<th align="left" colspan="2">'],
    ["a paragraph in a cell", "<td>d</td>", "<td><p>d</p></td>"],
    ["another attribute on a cell", "<td>d</td>", '<td class="x">d</td>'],
    ["an attribute on the table", "<table>", '<table class="wide">'],
    ["an alignment the converter does not write", '<td align="left">', '<td align="justify">'],
    ["a caption", "<thead>", "<caption>t</caption><thead>"],
    ["a foot", "</tbody>", "</tbody><tfoot><tr><td>f</td></tr></tfoot>"],
    ["text beside a row", "</tr>\n</thead>", "</tr>x</thead>"],
  ])("leaves a table with %s to the page", (_name, written, other) => {
    expect(TABLE).toContain(written);
    expect(converterDocument(TABLE)).not.toBeNull();
    expect(converterDocument(TABLE.replace(written, other))).toBeNull();
  });

  // Texts pieced together at random from the markup a writer types, the same every run.
  it("reads any prose, task lists and tables it takes as the page's parser does", () => {
    const FRAGMENTS = ["word", "- [ ] ", "\n- [x] ", "[ ] ", " ", "  ", "\n", "\n\n", "  \n", "\n  ", "*", "**", "_", "`", "~~", "[link](https://x.y/a)", "[rel](b.md \"T\")", "- ", "1. ", "> ", "# ", "\t", "&", "<", "\\", "www.a.bc", "---", "\n- ", "\n  - "];
    // A table needs a header row with as many cells as the delimiter row after it.
    const TABLE_FRAGMENTS = ["\n| a | b |\n| :- | --: |\n", "\nh | i\n-|:-:\n", "| ", " |", "|", "\\|", "\n| c |"];
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648), seed % n);
    // Every other text may hold tables: the rows of one take in the lines after it.
    const fragment = (withTables: boolean) => (withTables && random(8) === 0 ? TABLE_FRAGMENTS[random(TABLE_FRAGMENTS.length)] : FRAGMENTS[random(FRAGMENTS.length)]);
    let taken = 0;
    let tables = 0;
    let tasks = 0;
    for (let round = 0; round < 400; round++) {
      const markdown = Array.from({ length: 4 + random(30) }, () => fragment(round % 2 === 1)).join("");
      const nodes = read(markdown);
      if (nodes === null) continue;
      taken++;
      if (JSON.stringify(nodes).includes('"table"')) tables++;
      if (JSON.stringify(nodes).includes('"taskList"')) tasks++;
      expect(nodes, JSON.stringify(markdown)).toEqual(parsed(markdown));
    }
    expect(taken).toBeGreaterThan(150);
    expect(tables).toBeGreaterThan(50);
    expect(tasks).toBeGreaterThan(5);
  });

  it("reads a long mixed text chunk by chunk as the page reads it whole", () => {
    const parts: string[] = [];
    for (let i = 0; i < 300; i++) {
      parts.push(
        i % 20 === 0 ? `## Section ${i}` : i % 7 === 0 ? `- item ${i} with **bold** text\n- another _item_ ${i}` : i % 11 === 0 ? `> quoted ${i}\n> more` : i % 13 === 0 ? `| ${i} | *x* |\n| :-: | - |\n| y | ${i} |` : `Paragraph ${i}: the quick brown fox, and [a link](https://example.com/${i}) follows.`,
      );
    }
    const markdown = parts.join("\n\n");
    expect(read(markdown)).toEqual(parsed(markdown));
  });
});
