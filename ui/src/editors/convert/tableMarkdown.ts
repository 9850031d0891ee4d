import type { Node as PMNode } from "@tiptap/pm/model";
import { ConvertedChildren } from "./convertedChildren";
import { blockToMarkdown, blocksToMarkdown } from "./markdown";

// The converter writes a table whose first row is all heading cells as a pipe table: each row a
// line feed and its cells ("| a | b |"), the heading row's line followed by the delimiter row its
// cells' alignments make. It joins the rows as they come, then closes up the first blank line in
// the whole text (one in a cell that holds blocks). Nothing else of the table reaches a row's
// line, so a long table, one block however long, is converted row by row: the heading row alone
// in a table head, the others in a table body behind a mark, so that none reads as a heading row.
// An edit converts again only the rows it changed.

interface KnownRow {
  // Whether it was converted as the heading row.
  heading: boolean;
  // Its text without the line feed before it (the heading row's with the delimiter row); null
  // where the row is not written as cells (it has none), and the table is converted whole.
  line: string | null;
}

const ROW_PIECE = /^\n\| [^]* \|$/;

const knownRow = (heading: boolean, piece: string): KnownRow => ({ heading, line: ROW_PIECE.test(piece) ? piece.slice(1) : null });

const isHeadingRow = (row: PMNode) => row.content.content.every((cell) => cell.type.spec.tableRole === "header_cell");

export class TableMarkdown {
  private rows = new ConvertedChildren<KnownRow>();

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {}

  // The table's Markdown as converting it whole gives it; null once the time `end` (of
  // `performance.now()`) has passed with rows left to convert, which a later call goes on with.
  markdown(table: PMNode, end = Infinity): string | null {
    // Without a heading row the converter keeps the table as HTML.
    if (!isHeadingRow(table.firstChild!)) return this.whole(table);
    const rows = this.rows.forms(
      table,
      end,
      (known, index) => known.heading === (index === 0),
      (places) => this.convertRows(table, places),
    );
    if (rows === null) return null;
    const lines: string[] = [];
    for (const { line } of rows) {
      if (line === null) return this.whole(table);
      lines.push(line);
    }
    return `\n\n${lines.join("\n").replace("\n\n", "\n")}\n\n`;
  }

  private whole(table: PMNode): string {
    return blockToMarkdown(this.element(table));
  }

  private convertRows(table: PMNode, places: readonly number[]): KnownRow[] {
    const rowElement = (index: number) => this.element(table.child(index));
    const heading = places[0] === 0 ? [knownRow(true, blockToMarkdown(rowElement(0), "thead"))] : [];
    const others = places.slice(heading.length);
    return [...heading, ...blocksToMarkdown(others.length, (at) => rowElement(others[at]), "tbody").map((piece) => knownRow(false, piece))];
  }
}
