import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContentCodec } from "./contentFormat";
import { convertedByEdit, destroyEditors, editorWith, element, expectConvertedInRuns, expectWrittenAsWhole, parse, random, serializedNodes, wholeBlock, wholeText } from "./longBlockTesting";
import { isTable } from "./nodeKinds";
import { TableMarkdown } from "./tableMarkdown";

afterEach(() => {
  destroyEditors();
  vi.restoreAllMocks();
});

const tables = (doc: PMNode) => doc.content.content.filter(isTable);

const table = (...rows: string[]) => `<table>${rows.join("")}</table>`;
const tr = (...cells: string[]) => `<tr>${cells.join("")}</tr>`;
const th = (html: string, align?: string) => `<th${align ? ` style="text-align: ${align}"` : ""}>${html}</th>`;
const td = (html: string) => `<td>${html}</td>`;

const LIST = "<ul><li><p>a</p></li><li><p>b</p></li></ul>";
const CODE = "<pre><code>x\n\ny</code></pre>";

describe("a table written row by row", () => {
  // `whole`: the shape cannot be split, and the table is converted whole.
  it.each([
    ["a heading row and body rows", table(tr(th("name"), th("value")), tr(td("a"), td("1")), tr(td("b"), td("2"))), false],
    [
      "columns aligned left, centre and right, and one not, with body cells aligned otherwise",
      table(tr(th("l", "left"), th("c", "center"), th("r", "right"), th("n")), tr(td("1"), td("2"), td("3"), td("4")), tr(td("5"), td("6"), td("7"), `<td style="text-align: right">8</td>`)),
      false,
    ],
    ["only a heading row", table(tr(th("a", "right"), th("b"))), false],
    ["one column", table(tr(th("h")), tr(td("x")), tr(td("y"))), false],
    ["empty cells first, between and last, a row of them and an empty heading cell", table(tr(th(""), th("b"), th("")), tr(td(""), td("x"), td("")), tr(td(""), td(""), td(""))), false],
    [
      "cells with pipes, backslashes and text that reads as markup",
      table(tr(th("a|b"), th("c\\|d")), tr(td("# not *em* - [ ] x"), td("1. one")), tr(td("&lt;b&gt; &amp;amp; `tick`"), td("\\"))),
      false,
    ],
    ["cells of several paragraphs and hard breaks", table(tr(th("<p>one</p><p>two</p>"), th("h")), tr(td("line<br>break<br>"), td("<p></p><p>after an empty one</p>"))), false],
    [
      "marks, links, images and spaces at the edges",
      table(tr(th("h"), th("i")), tr(td('<strong>b</strong> <em>i</em> <code>c|d</code> <a href="https://example.com">l</a> <s>s</s>'), td('<img src="https://example.com/a.png">')), tr(td("  spaced  "), td("&nbsp;nb&nbsp;"))),
      false,
    ],
    ["body rows of heading cells, and a heading column", table(tr(th("h1"), th("h2")), tr(th("side"), td("x")), tr(th("all"), th("heading"))), false],
    ["merged cells", table(tr(`<th colspan="2">wide</th>`, th("c")), tr(td("a"), `<td colspan="2" rowspan="2">big</td>`), tr(td("b"))), false],
    // A cell that holds blocks writes a blank line: only the table's first is closed up.
    ["cells holding blocks in body rows", table(tr(th("h"), th("i")), tr(td("a"), td("b")), tr(td(LIST), td(CODE)), tr(td(CODE), td("<blockquote><p>q</p></blockquote>"))), false],
    ["a heading cell holding blocks, and body cells too", table(tr(th("<h2>head</h2>"), th("i")), tr(td(LIST), td(CODE))), false],
    ["a cell holding the converter's own mark", table(tr(th("h")), tr(td("a \u0001 mark")), tr(td("b"))), false],
    ["no heading row: kept as HTML", table(tr(td("a"), td("b")), tr(td("c"), td("d"))), true],
    ["a heading row with a body cell in it: kept as HTML", table(tr(th("a"), td("b")), tr(td("c"), td("d"))), true],
    ["a row without cells", table(tr(th("a")), tr(), tr(td("b"))), true],
  ])("%s: as converting the table whole", (_name, html, whole) => {
    expectWrittenAsWhole(html, isTable, new TableMarkdown(element), whole);
  });

  it("in a list item or a quote is left to its block", () => {
    const doc = parse(`<ul><li><p>x</p>${table(tr(th("a")), tr(td("b")))}</li></ul><blockquote>${table(tr(th("c")), tr(td(LIST)))}</blockquote>`);
    expect(tables(doc)).toEqual([]);
    expect(new ContentCodec("markdown").write(doc)).toBe(wholeText(doc));
  });

  it("of random shapes, as converting it whole", () => {
    const { next, pick } = random(20241217);
    const INLINE = ["word", "", " spaced ", "a|b", "<strong>bold</strong> and <em>it</em>", "line<br>break", "<code>x|y</code>", "- looks bulleted", "# hash", "\\", "<p>one</p><p>two</p>"];
    const content = () => (next() < 0.1 ? pick([LIST, CODE]) : pick(INLINE));
    const cell = (heading: boolean) => (heading ? th(content(), pick([undefined, "left", "center", "right"])) : td(content()));
    const tableHtml = () => {
      const columns = 1 + Math.floor(next() * 4);
      const row = (heading: () => boolean) => tr(...Array.from({ length: columns }, () => cell(heading())));
      // Now and then a heading row with a body cell, kept as HTML, and body rows of heading cells.
      const headingRow = row(() => next() < 0.97);
      const bodyRows = Array.from({ length: Math.floor(next() * 15) }, () => row(() => next() < 0.05));
      return table(headingRow, ...bodyRows);
    };
    // One writer for every table: rows it knows from one table must not leak into another.
    const writer = new TableMarkdown(element);
    for (let round = 0; round < 200; round++) {
      for (const found of tables(parse(`${tableHtml()}${tableHtml()}`))) expect(writer.markdown(found), `round ${round}`).toBe(wholeBlock(found));
    }
  });
});

describe("a long table after edits", () => {
  const ROWS = 40;
  // The first body row is of heading cells.
  const html = table(
    tr(th("name"), th("value", "right")),
    ...Array.from({ length: ROWS }, (_, index) => (index === 0 ? tr(th("row 0"), th("0")) : tr(td(`row ${index}`), td(`${index * 7}`)))),
  );

  // The rows converted since the last call, by their first cell's text; "(whole)" for the table
  // converted whole.
  function convertedRows() {
    const serialized = serializedNodes();
    return () =>
      serialized()
        .filter((node) => node.type.spec.tableRole === "row" || isTable(node))
        .map((node) => (isTable(node) ? "(whole)" : node.firstChild!.textContent));
  }

  // Where the text of the cell at `column` of the table's row at `row` starts.
  const cellAt = (doc: PMNode, row: number, column: number) => {
    const rows = doc.firstChild!;
    let pos = 1;
    for (let before = 0; before < row; before++) pos += rows.child(before).nodeSize;
    pos += 1;
    for (let before = 0; before < column; before++) pos += rows.child(row).child(before).nodeSize;
    return pos + 2;
  };

  it.each([
    ["typing in a body cell", (editor: Editor) => editor.commands.insertContentAt(cellAt(editor.state.doc, 21, 1), "new "), ["row 20"]],
    ["typing in a heading cell", (editor: Editor) => editor.commands.insertContentAt(cellAt(editor.state.doc, 0, 0), "new "), ["new name"]],
    ["a row put in", (editor: Editor) => editor.chain().setTextSelection(cellAt(editor.state.doc, 11, 0)).addRowAfter().run(), [""]],
    ["a row removed", (editor: Editor) => editor.chain().setTextSelection(cellAt(editor.state.doc, 11, 0)).deleteRow().run(), []],
    [
      // The delimiter row follows the heading row's alignments.
      "a heading cell aligned",
      (editor: Editor) => editor.view.dispatch(editor.state.tr.setNodeAttribute(cellAt(editor.state.doc, 0, 0) - 2, "textAlign", "center")),
      ["name"],
    ],
    ["the heading row removed: the next is the heading row now", (editor: Editor) => editor.chain().setTextSelection(cellAt(editor.state.doc, 0, 0)).deleteRow().run(), ["row 0"]],
    ["the heading row made body cells: the table is kept as HTML", (editor: Editor) => editor.chain().setTextSelection(cellAt(editor.state.doc, 0, 0)).toggleHeaderRow().run(), ["(whole)"]],
  ])("%s converts only the rows it changed", (_name, edit, changed) => {
    expect(convertedByEdit(editorWith(html), edit, convertedRows())).toEqual(changed);
  });

  it("is converted a run of rows at a time when time is short, and an edit between runs is not lost", () => {
    const editor = editorWith(html);
    const writer = new TableMarkdown(element);
    const edit = () => editor.commands.insertContentAt(cellAt(editor.state.doc, 1, 1), "new ");
    expectConvertedInRuns(editor, (block, end) => writer.markdown(block, end), edit, convertedRows());
  });
});
