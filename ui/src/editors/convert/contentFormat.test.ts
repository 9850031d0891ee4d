import { Editor, getHTMLFromFragment } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec, chooseFormat, chooseLayout, type ContentFormat } from "./contentFormat";
import { marked } from "marked";
import { joinBlocks, markdownToHtml, markdownTurndown, prepareEditorBody } from "./markdown";
import { chunkHtml } from "./markdownHtml";
import { showOpenedDocument } from "../rich/openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function open(format: ContentFormat, text: string) {
  const codec = new ContentCodec(format);
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  showOpenedDocument(editor, codec.read(text, editor.schema));
  editors.push(editor);
  return { codec, editor, written: () => codec.write(editor.state.doc) };
}

describe("Markdown through the editor", () => {
  it.each([
    ["a hard break gains two spaces", "two\nwords", "two  \nwords"],
    ["headings and emphasis", "# Title\n\nSome **bold** and *it* text.", "# Title\n\nSome **bold** and _it_ text."],
    ["bullets take the dash", "* a\n* b", "-   a\n-   b"],
    ["rule", "a\n\n---\n\nb", "a\n\n* * *\n\nb"],
    ["strikethrough with one tilde", "~~gone~~", "~gone~"],
    ["fenced code keeps its language", "```js\nlet x = 1;\n```", "```js\nlet x = 1;\n```"],
    ["task list", "- [ ] todo\n- [x] done", "-   [ ] todo\n-   [x] done"],
    ["nested task list", "- [ ] outer\n  - [x] inner", "-   [ ] outer\n    -   [x] inner"],
    ["pipe table", "| a | b |\n| --- | --- |\n| 1 | 2 |", "| a | b |\n| --- | --- |\n| 1 | 2 |"],
    ["trailing blank lines go", "text\n\n\n", "text"],
    ["empty file", "", ""],
    ["a bare web address ending the first paragraph stays text", "Ends with example.com\n\nNext", "Ends with example.com\n\nNext"],
  ])("%s", (_name, input, output) => {
    expect(open("markdown", input).written()).toBe(output);
  });

  it("reads task lists as task items with their state", () => {
    const { editor } = open("markdown", "- [ ] todo\n- [x] done");
    const list = editor.state.doc.firstChild!;
    expect(list.type.name).toBe("taskList");
    expect(list.content.content.map((item) => [item.type.name, item.attrs.checked])).toEqual([
      ["taskItem", false],
      ["taskItem", true],
    ]);
  });

  it("keeps ordinary lists that merely mention brackets", () => {
    expect(open("markdown", "- [ ] one\n- two").editor.state.doc.firstChild!.type.name).toBe("bulletList");
  });

  it.each([
    ["script element", "<script>window.hit = 1</script>text"],
    ["event handler", '<img src="x" onerror="window.hit = 1">'],
    ["script link", "[click](javascript:window.hit=1)"],
    ["framed page", '<iframe src="https://example.invalid"></iframe>'],
  ])("removes active content: %s", (_name, input) => {
    const html = markdownToHtml(input);
    expect(html).not.toMatch(/script|onerror|iframe/i);
    expect(open("markdown", input).written()).not.toMatch(/javascript|onerror|<script|<iframe/i);
  });

  // Underlined headings, rules, quotes, raw blocks and tables are looked for only where they can
  // start; everything else reads exactly as the stock converter reads it.
  it.each([
    ["equals underline", "Title\n=====\n\nBody"],
    ["dash underline", "Sub\n---\nafter"],
    ["two lines underlined", "one\ntwo\n===\n\nrest"],
    ["indented underline", "text\n   ---"],
    ["underline after a blank line is a rule", "text\n\n---\n\nmore"],
    ["lone equals signs", "a\n\n===\n\nb"],
    ["underline in a later paragraph", "plain\n\nhead\n--\n\ntail"],
    ["blank line of spaces", "a\n   \n==="],
    ["underline inside a list", "- item\n  ---\n- next"],
    ["no underline at all", "just\nlines\nof text\n\nand more"],
    ["rules of each mark", "a\n\n---\n\n   * * *\n\n_ _ _\n\n-\t-\t-\n\n    ---\n\nb"],
    ["a rule ending a paragraph", "text\n***\nmore"],
    ["a list that is not a rule", "- a\n- b\n\n* c"],
    ["quotes", "> one\n   > two\n\n  > indented\n\nlazy\n> three\ncontinued\n\n    > code"],
    ["raw blocks", "<div>\nblock\n</div>\n\n   <!-- note -->\n\ntext <b>inline</b>\n\n<p>para</p>"],
    ["tables", "| a | b |\n|:-|-:|\n| 1 | 2 |\n\na | b\n--- | ---\nc | d\n\n  x\n   :-:\n\ny\n|-\n\nnot\n    |-"],
    ["a table after a paragraph line", "intro\n| h |\n| - |\n| c |"],
  ])("reads %s as the stock converter does", (_name, input) => {
    expect(chunkHtml(input)).toBe(marked.parse(input, { gfm: true, breaks: true, async: false }));
  });

  it("refuses links of other schemes but keeps relative ones", () => {
    expect(open("markdown", "[a](data:text/html,x) [b](other.md) [c](mailto:x@y.z)").written()).toBe(
      "a [b](other.md) [c](mailto:x@y.z)",
    );
  });
});

describe("Markdown written block by block", () => {
  // The converter run over the whole document at once, as the reference.
  const whole = (doc: PMNode) => {
    const body = new DOMParser().parseFromString(getHTMLFromFragment(doc.content, doc.type.schema), "text/html").body;
    return markdownTurndown().turndown(prepareEditorBody(body)).replace(/\s+$/, "");
  };
  const FIXTURE = [
    "# Title",
    "Some **bold**, _it_ and `code` with a hard  \nbreak.",
    "- a\n- b\n  - nested",
    "1. one\n2. two",
    "- [ ] todo\n- [x] done",
    "> quoted\n> lines",
    "```js\nlet x = 1;\n\n\nlet y;\n```",
    "---",
    "| a | b |\n| :-: | --- |\n| 1 | 2 |",
    "![first](https://example.com/a.png)",
    "![second](https://example.com/b.png)",
    "Line ending in spaces  ",
    "* * *",
    "Last.",
  ].join("\n\n");

  // Each edit leaves the writer's remembered blocks beside new ones.
  const EDITS: [string, (editor: Editor) => void][] = [
    ["type in a paragraph", (editor) => editor.chain().setTextSelection(12).insertContent("x").run()],
    ["empty paragraphs between images", (editor) => {
      const { doc } = editor.state;
      let at = 0;
      doc.forEach((node, offset) => {
        if (node.type.name === "image" && at === 0) at = offset + node.nodeSize;
      });
      editor.chain().insertContentAt(at, [{ type: "paragraph" }, { type: "paragraph" }]).run();
    }],
    ["a hard break ends a paragraph", (editor) => editor.chain().setTextSelection(3).setHardBreak().run()],
    ["a block removed", (editor) => {
      const from = editor.state.doc.child(0).nodeSize;
      editor.commands.deleteRange({ from, to: from + editor.state.doc.child(1).nodeSize });
    }],
    ["everything removed", (editor) => editor.chain().selectAll().deleteSelection().run()],
  ];

  it("matches the converter run over the whole document, through a series of edits", () => {
    const { codec, editor, written } = open("markdown", FIXTURE);
    // Blocks converted ahead, in slices, are the blocks later written.
    while (!codec.prepare(editor.state.doc, 1));
    expect(written()).toBe(whole(editor.state.doc));
    for (const [name, edit] of EDITS) {
      edit(editor);
      expect(written(), name).toBe(whole(editor.state.doc));
      expect(written(), name).toBe(new ContentCodec("markdown").write(editor.state.doc));
    }
  });

  it.each([
    ["no blocks", [], ""],
    ["edges take the larger count, at most two", ["\n\na\n", "\nb\n\n\n", "c"], "a\nb\n\nc"],
    ["neighbours without edges touch", ["![](a)", "![](b)"], "![](a)![](b)"],
    ["blank blocks only carry their edges", ["a", "\n\n", "\n\n", "b"], "a\n\nb"],
    ["trailing white space of the whole text goes", ["a  ", "\n\n"], "a"],
  ])("joins %s", (_name, pieces, text) => {
    expect(joinBlocks(pieces)).toBe(text);
  });
});

describe("plain text through the editor", () => {
  const WHITESPACE = "    indented line\nTabbed\tcolumns\na  b   c\n\n\n\nafter three blank lines\n";
  it.each([
    ["spaces, tabs and blank lines stay", WHITESPACE],
    ["leading and trailing line breaks stay", "\n\n\ntext\n\n\n\n\n"],
    ["CR LF line ends stay", "one\r\n\r\n\r\ntwo\r\nthree\r\n"],
    ["markup characters stay text", "a<b && c>d <em>x</em>"],
    ["empty", ""],
  ])("%s, also after an edit", (_name, input) => {
    const { editor, written } = open("text", input);
    expect(written()).toBe(input);
    editor.commands.insertContentAt(1, "Z");
    expect(written()).toBe(`Z${input}`);
  });

  it("opens as paragraphs between blank lines, single line breaks as hard breaks", () => {
    const { editor } = open("text", "a\nb\n\nc");
    expect(editor.state.doc.toJSON().content.map((block: { content: { type: string }[] }) => block.content.map((node) => node.type))).toEqual([
      ["text", "hardBreak", "text"],
      ["text"],
    ]);
  });
});

describe("Markdown text that looks like markup", () => {
  it.each([
    ["Pages run code in <script> elements. Then more text."],
    ["Bold is <b>this</b>, not a tag."],
    ["Write &amp; for an ampersand, &#169; or &copy; for the sign."],
    ["a < b && c > d"],
    ["An <!-- aside --> and <https://example.invalid>."],
  ])("%s reads back as typed", (typed) => {
    const { editor, written } = open("markdown", "");
    editor.commands.insertContent({ type: "paragraph", content: [{ type: "text", text: typed }] });
    const markdown = written();
    expect(open("markdown", markdown).editor.state.doc.textContent).toBe(typed);
  });
});

describe("Markdown front matter", () => {
  const FRONT = '---\ntitle: "Front matter"\ntags: [a, b]\n---\n\n';
  it.each([
    ["with a body", FRONT, "# Heading\n\nText.", "# ZHeading\n\nText."],
    ["closed by dots, CR LF", "---\r\ntitle: x\r\n...\r\n", "Text.", "ZText."],
    ["alone", "---\ntitle: x\n---", "", "Z"],
  ])("%s is kept byte for byte and not shown", (_name, frontMatter, body, edited) => {
    const { editor, written } = open("markdown", frontMatter + body);
    expect(editor.state.doc.textContent).not.toContain("title");
    editor.commands.insertContentAt(1, "Z");
    expect(written()).toBe(frontMatter + edited);
  });

  it("a rule followed by a blank line is text, not front matter", () => {
    expect(open("markdown", "---\n\nText\n\n---\n\nMore").written()).toBe("* * *\n\nText\n\n* * *\n\nMore");
  });
});

describe("editor documents with content this editor does not know", () => {
  const paragraph = (text: string) => ({ type: "paragraph", content: [{ type: "text", text }] });
  it.each([
    ["an unknown node", [paragraph("one"), { type: "futureWidget", attrs: { x: 1 } }, paragraph("two")], "futureWidget"],
    ["an unknown mark", [{ type: "paragraph", content: [{ type: "text", text: "one", marks: [{ type: "sparkle" }] }] }, paragraph("two")], "sparkle"],
  ])("with %s is shown without it, held, and written back as it was", (_name, content, unknown) => {
    const text = JSON.stringify({ type: "doc", content });
    const { codec, editor, written } = open("json", text);
    expect(editor.state.doc.textContent).toBe("onetwo");
    expect(codec.held).toContain(unknown);
    editor.commands.insertContentAt(1, "Z");
    expect(written()).toBe(text);
  });

  it("leaves empty text nodes out without holding the document", () => {
    const { codec, editor } = open("json", JSON.stringify({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "" }, { type: "text", text: "one" }] }] }));
    expect(codec.held).toBeNull();
    expect(editor.state.doc.textContent).toBe("one");
  });

  it("shows a document it cannot read at all as its text, held", () => {
    const text = JSON.stringify({ type: "doc", content: [{ type: "text", text: "loose" }] });
    const { codec, editor, written } = open("json", text);
    expect(codec.held).not.toBeNull();
    expect(editor.state.doc.textContent).toBe(text);
    expect(written()).toBe(text);
  });
});

describe("format and layout choice", () => {
  const doc = JSON.stringify({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "hi" }] }] });
  it.each([
    ["markdown", "markdown", "{}", "markdown"],
    ["editor document", "text", doc, "json"],
    ["rich document file", "text", JSON.stringify({ format: "rich", docMode: "doc", content: JSON.parse(doc) }), "json"],
    ["data file", "text", '{"name": "x"}', "text"],
    ["number", "text", "42", "text"],
    ["array", "text", "[1, 2]", "text"],
    ["empty", "text", "", "text"],
    ["prose", "text", "hello", "text"],
  ])("%s", (_name, kind, content, format) => {
    expect(chooseFormat(kind, content)).toBe(format);
  });

  it.each([
    ['{"docMode": "doc"}', "doc"],
    ['{"docMode": "note"}', "note"],
    ["docMode: doc", "note"],
  ])("layout of %s", (content, layout) => {
    expect(chooseLayout(content)).toBe(layout);
  });

  it("writes editor documents as compact JSON", () => {
    expect(open("json", doc).written()).toBe(
      JSON.stringify({ type: "doc", content: [{ type: "paragraph", attrs: { textAlign: null }, content: [{ type: "text", text: "hi" }] }] }),
    );
  });

  it("writes a rich document file back whole, with only its content replaced", () => {
    const file = { tindravel: 3, title: "T", docMode: "doc", margins: { top: 1 }, content: JSON.parse(doc) };
    const { editor, written } = open("json", JSON.stringify(file, null, 2));
    editor.commands.insertContentAt(1, "Oh ");
    const out = JSON.parse(written());
    expect(out).toMatchObject({ tindravel: 3, title: "T", docMode: "doc", margins: { top: 1 } });
    expect(out.content.content[0].content[0].text).toBe("Oh hi");
    expect(written()).toContain('\n  "title": "T"');
  });
});

// An editor holding pasted HTML.
function fromHtml(html: string) {
  const { editor } = open("json", "");
  editor.commands.setContent(html);
  return editor;
}

// Each cell of the document in order, as [node type, alignment].
function cells(doc: PMNode): [string, unknown][] {
  const found: [string, unknown][] = [];
  doc.descendants((node) => {
    if (node.type.name === "tableCell" || node.type.name === "tableHeader") found.push([node.type.name, node.attrs.textAlign]);
  });
  return found;
}

// The position right after the text node that reads `text`.
function endOfText(doc: PMNode, text: string): number {
  let end = -1;
  doc.descendants((node, pos) => {
    if (node.isText && node.text === text) end = pos + text.length;
  });
  return end;
}

describe("table cell alignment", () => {
  it.each([
    ["style", '<td style="text-align: center">x</td>', "center"],
    ["data attribute", '<td data-align="right">x</td>', "right"],
    ["justify", '<td data-align="justify">x</td>', "justify"],
    ["style before data attribute", '<td style="text-align: left" data-align="right">x</td>', "left"],
    ["style outside the four wins over a good data attribute", '<td style="text-align: start" data-align="right">x</td>', null],
    ["data attribute outside the four", '<td data-align="middle">x</td>', null],
    ["data attribute in capitals", '<td data-align="Center">x</td>', null],
    ["none", "<td>x</td>", null],
  ])("a pasted cell with %s", (_name, cell, align) => {
    const editor = fromHtml(`<table><tr><th style="text-align: right">h</th></tr><tr>${cell}</tr></table>`);
    expect(cells(editor.state.doc)).toEqual([
      ["tableHeader", "right"],
      ["tableCell", align],
    ]);
  });

  it("is written as the inline style only, keeping the cell's other attributes", () => {
    const html = fromHtml('<table><tr><th data-align="center" colspan="2">h</th></tr><tr><td>a</td><td>b</td></tr></table>').getHTML();
    expect(html).toMatch(/<th colspan="2" style="text-align: center;?">/);
    expect(html).toContain("<td><p>a</p></td>");
    expect(html).not.toContain("data-align");
  });

  it("stays in JSON content", () => {
    const doc = {
      type: "doc",
      content: [
        {
          type: "table",
          content: [
            { type: "tableRow", content: [{ type: "tableHeader", attrs: { textAlign: "justify" }, content: [{ type: "paragraph" }] }] },
            { type: "tableRow", content: [{ type: "tableCell", attrs: { textAlign: "right" }, content: [{ type: "paragraph" }] }] },
          ],
        },
      ],
    };
    const { editor, written } = open("json", JSON.stringify(doc));
    expect(cells(editor.state.doc)).toEqual([
      ["tableHeader", "justify"],
      ["tableCell", "right"],
    ]);
    const table = JSON.parse(written()).content[0];
    expect(table.content.map((row: { content: { attrs: { textAlign: string } }[] }) => row.content[0].attrs.textAlign)).toEqual([
      "justify",
      "right",
    ]);
  });
});

describe("aligned pipe tables", () => {
  const aligned = "| a | b | c | d |\n| :-- | :-: | --: | --- |\n| 1 | 2 | 3 | 4 |";

  it("bring each column's alignment into its cells", () => {
    const { editor } = open("markdown", aligned);
    expect(cells(editor.state.doc).map(([, align]) => align)).toEqual(["left", "center", "right", null, "left", "center", "right", null]);
  });

  it.each([
    ["unchanged", aligned, (_editor: Editor) => {}, aligned],
    [
      "after an edit in a cell",
      aligned,
      (editor: Editor) => editor.commands.insertContentAt(endOfText(editor.state.doc, "4"), "x"),
      "| a | b | c | d |\n| :-- | :-: | --: | --- |\n| 1 | 2 | 3 | 4x |",
    ],
  ])("are written back %s", (_name, input, edit, output) => {
    const { editor, written } = open("markdown", input);
    edit(editor);
    expect(written()).toBe(output);
  });

  it("take a pasted heading cell's alignment; justify has no pipe form and stays plain", () => {
    const editor = fromHtml(
      '<table><tr><th style="text-align: right">a</th><th data-align="justify">b</th></tr><tr><td>1</td><td>2</td></tr></table>',
    );
    const codec = new ContentCodec("markdown");
    expect(codec.write(editor.state.doc)).toBe("| a | b |\n| --: | --- |\n| 1 | 2 |");
  });

  it("leave a table without a heading row as HTML, which keeps its cells' alignment", () => {
    const editor = fromHtml('<table><tr><td style="text-align: right">1</td><td>2</td></tr></table>');
    const markdown = new ContentCodec("markdown").write(editor.state.doc);
    expect(markdown).toMatch(/^<table[ >]/);
    expect(cells(open("markdown", markdown).editor.state.doc)).toEqual([
      ["tableCell", "right"],
      ["tableCell", null],
    ]);
  });
});
