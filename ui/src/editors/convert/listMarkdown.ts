import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { blockToMarkdown, blocksToMarkdown, joinEdges } from "./markdown";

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

// Items converted in one run of the converter, whose own cost is then shared; a slice of
// converting ahead runs past its time by at most one run.
const ITEMS_A_RUN = 16;

const withoutEdges = (markdown: string) => markdown.replace(/^\n+|\n+$/g, "");

const itemPiece = (number: string, { rest }: KnownItem) => (rest === null ? "\n\n" : `${number}${rest}\n`);

export class ListMarkdown {
  private items = new WeakMap<PMNode, KnownItem>();
  // The list whose converting ran out of time, with its items' pieces so far, to go on with.
  private unfinished: { list: PMNode; pieces: string[] } | null = null;

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {}

  // The list's Markdown as converting it whole gives it; null once the time `end` (of
  // `performance.now()`) has passed with items left to convert, which a later call goes on with.
  markdown(list: PMNode, end = Infinity): string | null {
    const shell = this.element(list.copy());
    const start = shell.getAttribute("start");
    // The converter's numbering: the list's start plus the item's place, or from 1.
    const numberAt = (index: number) => (shell.tagName === "OL" ? String(start ? Number(start) + index : index + 1) : "");
    const pieces = this.unfinished?.list === list ? this.unfinished.pieces : [];
    this.unfinished = null;
    let places: number[] = [];
    for (let index = pieces.length; index < list.childCount; index++) {
      const number = numberAt(index);
      const known = this.items.get(list.child(index));
      // Renumbered to a number as wide, an item's text is the same: only its number changes.
      if (known?.width === number.length) {
        pieces.push(itemPiece(number, known));
        continue;
      }
      pieces.push("");
      places.push(index);
      if (places.length === ITEMS_A_RUN) {
        this.convertItems(list, places, numberAt, pieces);
        places = [];
        if (performance.now() > end) {
          this.unfinished = { list, pieces };
          return null;
        }
      }
    }
    this.convertItems(list, places, numberAt, pieces);
    const text = joinEdges(pieces);
    return text === "" ? "\n\n" : `\n\n${text}\n\n`;
  }

  // Converts the items at `places`, each alone in a list like its own that starts at its number,
  // and puts their pieces in.
  private convertItems(list: PMNode, places: readonly number[], numberAt: (index: number) => string, pieces: string[]) {
    if (places.length === 0) return;
    const itemElement = (index: number) => {
      const element = this.element(list.copy(Fragment.from(list.child(index))));
      if (element.tagName === "OL") element.setAttribute("start", numberAt(index));
      return element;
    };
    // An item whose text holds the converter's mark is converted alone, with the others of its run.
    const converted = blocksToMarkdown(places.map(itemElement)) ?? places.map((index) => blockToMarkdown(itemElement(index)));
    places.forEach((index, at) => {
      const number = numberAt(index);
      const markdown = withoutEdges(converted[at]);
      const known = { width: number.length, rest: markdown === "" ? null : markdown.slice(number.length) };
      this.items.set(list.child(index), known);
      pieces[index] = itemPiece(number, known);
    });
  }
}
