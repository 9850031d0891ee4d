import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { CHILDREN_A_RUN, ChildBlocks, ConvertedChildren } from "./convertedChildren";
import { blocksToMarkdown, joinEdges } from "./markdown";
import { isList } from "./nodeKinds";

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

// An item of more blocks than a run converts (a long text pasted into a list) is written from its
// blocks, each converted alone at the top, a run at a time, as a quote's are: the converter writes
// an item as its marker, then its blocks joined without the edge line feeds, and a line feed if
// they end in one, every line after the first indented by the marker's width. It writes an item's
// only paragraph tight and a list that ends an item without its line feeds, and a blank item as a
// blank line, so such items are converted whole.
const ofManyBlocks = (item: PMNode) => {
  if (item.type.name !== "listItem" || item.childCount <= CHILDREN_A_RUN || isList(item.lastChild!)) return false;
  let paragraphs = 0;
  item.forEach((block) => {
    if (block.type.name === "paragraph") paragraphs++;
  });
  return paragraphs > 1;
};

const hasText = (item: PMNode) => {
  for (let index = 0; index < item.childCount; index++) if (/\S/.test(item.child(index).textContent)) return true;
  return false;
};

// Whether the converter's join of `pieces` ends in a line feed: the last with text ends in one,
// or a blank one after it is one.
function endsInLineFeed(pieces: readonly string[]) {
  for (let at = pieces.length - 1; at >= 0; at--) {
    if (pieces[at].endsWith("\n")) return true;
    if (/[^\n]/.test(pieces[at])) return false;
  }
  return false;
}

// The item's Markdown from its blocks' with their edge line feeds, after its number.
function itemFromBlocks(number: string, pieces: readonly string[]) {
  const marker = number === "" ? "-   " : `${number}.  `;
  const text = joinEdges(pieces) + (endsInLineFeed(pieces) ? "\n" : "");
  return marker + text.replace(/\n/g, `\n${" ".repeat(marker.length)}`);
}

export class ListMarkdown {
  private items = new ConvertedChildren<KnownItem>();
  private itemBlocks: ChildBlocks;

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {
    this.itemBlocks = new ChildBlocks(element);
  }

  // The list's Markdown as converting it whole gives it; null once the time `end` (of
  // `performance.now()`) has passed with items left to convert, which a later call goes on with.
  markdown(list: PMNode, end = Infinity): string | null {
    for (let index = 0; index < list.childCount; index++) {
      const item = list.child(index);
      if (ofManyBlocks(item) && this.itemBlocks.markdown(item, end) === null) return null;
    }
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

  // The items at `places`, each converted alone in a list like its own that starts at its number,
  // or from its blocks, converted before.
  private convertItems(list: PMNode, places: readonly number[], numberAt: (index: number) => string): KnownItem[] {
    const blocks = places.map((index) => {
      const item = list.child(index);
      return ofManyBlocks(item) && hasText(item) ? this.itemBlocks.markdown(item, Infinity) : null;
    });
    const whole = places.filter((_, at) => blocks[at] === null);
    const itemElement = (index: number) => {
      const element = this.element(list.copy(Fragment.from(list.child(index))));
      if (element.tagName === "OL") element.setAttribute("start", numberAt(index));
      return element;
    };
    const converted = blocksToMarkdown(whole.length, (at) => itemElement(whole[at]));
    let next = 0;
    return places.map((index, at) => {
      const number = numberAt(index);
      const pieces = blocks[at];
      const markdown = pieces ? itemFromBlocks(number, pieces) : withoutEdges(converted[next++]);
      return { width: number.length, rest: markdown === "" ? null : markdown.slice(number.length) };
    });
  }
}
