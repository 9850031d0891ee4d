import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { ConvertedChildren } from "./convertedChildren";
import { blocksToMarkdown, joinEdges } from "./markdown";

// The converter writes a list as its items one after another: each is its marker ("-   ", or its
// number and ".  " in an ordered list) and its own text indented by the marker's width, and an
// item without text is only a blank line. Items are joined as blocks are (`joinEdges`), and
// nothing else of the list reaches an item's text. So a long list, one block however long, is
// converted item by item, each alone in a list like its own, and an edit converts again only the
// items it changed.

interface KnownItem {
  // The width of the item's number in an ordered list; 0 in other lists.
  width: number;
  // Its Markdown after the number, without edge line feeds; null for an item without text.
  rest: string | null;
}

const withoutEdges = (markdown: string) => markdown.replace(/^\n+|\n+$/g, "");

const itemPiece = (number: string, { rest }: KnownItem) => (rest === null ? "\n\n" : `${number}${rest}\n`);

export class ListMarkdown {
  private items = new ConvertedChildren<KnownItem>();

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {}

  // The list's Markdown as converting it whole gives it; null once the time `end` (of
  // `performance.now()`) has passed with items left to convert, which a later call goes on with.
  markdown(list: PMNode, end = Infinity): string | null {
    const shell = this.element(list.copy());
    const start = shell.getAttribute("start");
    // The converter's numbering: the list's start plus the item's place, or from 1.
    const numberAt = (index: number) => (shell.tagName === "OL" ? String(start ? Number(start) + index : index + 1) : "");
    const items = this.items.forms(
      list,
      end,
      // Renumbered to a number as wide, an item's text is the same: only its number changes.
      (known, index) => known.width === numberAt(index).length,
      (places) => this.convertItems(list, places, numberAt),
    );
    if (items === null) return null;
    const text = joinEdges(items.map((known, index) => itemPiece(numberAt(index), known)));
    return text === "" ? "\n\n" : `\n\n${text}\n\n`;
  }

  // The items at `places`, each converted alone in a list like its own that starts at its number.
  private convertItems(list: PMNode, places: readonly number[], numberAt: (index: number) => string): KnownItem[] {
    const itemElement = (index: number) => {
      const element = this.element(list.copy(Fragment.from(list.child(index))));
      if (element.tagName === "OL") element.setAttribute("start", numberAt(index));
      return element;
    };
    const converted = blocksToMarkdown(places.length, (at) => itemElement(places[at]));
    return places.map((index, at) => {
      const width = numberAt(index).length;
      const markdown = withoutEdges(converted[at]);
      return { width, rest: markdown === "" ? null : markdown.slice(width) };
    });
  }
}
