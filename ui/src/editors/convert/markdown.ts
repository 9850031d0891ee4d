import DOMPurify from "dompurify";
import TurndownService from "turndown";
import { gfm } from "turndown-plugin-gfm";
import { keepOwnNodeAttributes, keptHtml, ownNodeMarkdownRule, replaceOwnNodesForMarkdown } from "../blocks/ownNodeForms";
import { converterMarkupBody } from "./converterMarkup";
import type { NodeJson } from "./converterDocument";
import { convertedPieces, htmlRuns, type ConvertedPiece } from "./markdownHtml";

// Conversions between a tab's file text and the editor's HTML. Everything is built in inert
// documents: no script runs and no image loads while converting.

const checkboxOf = (item: Element) => {
  const first = item.firstElementChild?.tagName === "P" ? item.firstElementChild.firstElementChild : item.firstElementChild;
  return first instanceof HTMLInputElement && first.type === "checkbox" ? first : null;
};

// GFM task lists arrive as list items that start with a check box; the editor's task list wants
// its own markup, so a list whose every item has one becomes a task list.
function markTaskLists(body: HTMLElement) {
  for (const list of Array.from(body.querySelectorAll("ul"))) {
    const items = Array.from(list.children).filter((child) => child.tagName === "LI");
    if (items.length === 0 || !items.every((item) => checkboxOf(item))) continue;
    list.setAttribute("data-type", "taskList");
    for (const item of items) {
      const box = checkboxOf(item)!;
      item.setAttribute("data-type", "taskItem");
      item.setAttribute("data-checked", String(box.checked));
      const next = box.nextSibling;
      if (next?.nodeType === Node.TEXT_NODE) next.textContent = (next.textContent ?? "").replace(/^ /, "");
      box.remove();
    }
  }
}

// The line feeds the converter writes between blocks. The editor drops them too, but one by one
// from a live child list, which takes quadratic time on a long document; removed here in one pass.
const LAYOUT_WHITESPACE = /^(\n\s\s|\n)$/;

function dropLayoutWhitespace(body: HTMLElement) {
  const walker = body.ownerDocument.createTreeWalker(body, NodeFilter.SHOW_TEXT);
  const spaces: Node[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (LAYOUT_WHITESPACE.test(node.nodeValue ?? "")) spaces.push(node);
  }
  for (const node of spaces) node.parentNode?.removeChild(node);
}

// A pipe table's column alignment arrives as the cells' align attribute, which the editor's
// cells read as data-align.
function keepCellAlignment(body: HTMLElement) {
  for (const cell of Array.from(body.querySelectorAll("td[align], th[align]"))) {
    cell.setAttribute("data-align", cell.getAttribute("align")!.toLowerCase());
    cell.removeAttribute("align");
  }
}

const CHECK_BOX_TAG = /<input/i;

// A sanitiser of its own: the one that cleans pasted web content keeps its defaults.
let sanitiser: typeof DOMPurify | null = null;

function markdownSanitiser() {
  if (!sanitiser) {
    sanitiser = DOMPurify(window);
    keepOwnNodeAttributes(sanitiser);
  }
  return sanitiser;
}

// The converter's HTML, sanitised, as the body of an inert document ready for the editor's HTML
// parser. The editor reads this element itself: writing it out as HTML and parsing it again costs
// a long document hundreds of milliseconds. The HTML of text without raw markup is nearly always
// the converter's own markup, whose attributes alone are checked: the whole sanitiser took most
// of a long opening's time on the page.
function sanitisedBody(raw: string, withoutRawMarkup = false): HTMLElement {
  const sanitiser = markdownSanitiser();
  const body =
    (withoutRawMarkup ? converterMarkupBody(raw, (tag, name, value) => sanitiser.isValidAttribute(tag, name, value)) : null) ??
    (sanitiser.sanitize(raw, { RETURN_DOM: true }) as HTMLElement);
  // Only a check box makes a task list: the walk over the lists of a text without one is skipped.
  if (CHECK_BOX_TAG.test(raw)) markTaskLists(body);
  keepCellAlignment(body);
  dropLayoutWhitespace(body);
  return body;
}

// Markdown as the sanitised body of an inert document, converted in chunks of about `size`.
export const markdownToBody = (markdown: string, size?: number): HTMLElement => sanitisedBody(Array.from(htmlRuns(markdown, size)).join(""));

// Text that could open a tag of the writer's own: its HTML may leave elements open that reach
// into the blocks after it, so it can only be sanitised whole.
const RAW_MARKUP = /<[A-Za-z/!?]/;

export interface MarkdownConversion {
  bySlice: boolean;
  pieces: AsyncIterable<ConvertedPiece>;
}

// Starts converting a long text a chunk at a time, in pieces of about `sliceMs` of converting
// (`convertedPieces`). Without raw markup every chunk's HTML is whole blocks, closed: each piece
// comes as the editor's document where the converter's side could read it, and otherwise is
// sanitised on its own, in about as long as converting it took: half a slice each.
export function startMarkdownConversion(markdown: string, sliceMs: number): MarkdownConversion {
  const bySlice = !RAW_MARKUP.test(markdown);
  return { bySlice, pieces: convertedPieces(markdown, bySlice ? sliceMs / 2 : sliceMs, bySlice) };
}

// The converted body in parts, sanitised bodies or the document's nodes, with `pause` awaited
// after each piece, so a long document does not hold the page for the whole conversion. HTML with
// raw markup is sanitised in one piece at the end, as `markdownToBody` does.
export async function* markdownBodyParts({ bySlice, pieces }: MarkdownConversion, pause: () => Promise<void>): AsyncGenerator<HTMLElement | NodeJson[]> {
  const whole: string[] = [];
  for await (const piece of pieces) {
    if ("nodes" in piece) yield piece.nodes;
    else if (bySlice) yield sanitisedBody(piece.html, true);
    else whole.push(piece.html);
    await pause();
  }
  if (!bySlice) yield sanitisedBody(whole.join(""));
}

// Markdown to sanitised HTML.
export const markdownToHtml = (markdown: string): string => markdownToBody(markdown).innerHTML;

const unwrap = (element: Element) => element.replaceWith(...Array.from(element.childNodes));

// The editor wraps every list item's text in a paragraph, which the converter would write as a
// loose list; an item with a single paragraph is a tight one, as it was read.
function tightenListItems(body: HTMLElement) {
  for (const item of Array.from(body.querySelectorAll("li"))) {
    const paragraphs = Array.from(item.children).filter((child) => child.tagName === "P");
    if (paragraphs.length === 1 && item.firstElementChild === paragraphs[0]) unwrap(paragraphs[0]);
  }
}

// The alignments a pipe table's delimiter row can express.
const PIPE_ALIGNMENTS = ["left", "center", "right"];

// The editor's own markup shaped the way the converter's rules expect it.
export function prepareEditorBody(body: HTMLElement): HTMLElement {
  replaceOwnNodesForMarkdown(body);
  // A task item keeps its check box in a label and its text in a div; the converter wants the
  // box directly in the item, before the text.
  const taskItems = Array.from(body.querySelectorAll('li[data-type="taskItem"]'));
  for (const item of taskItems) {
    item.querySelector(":scope > label")?.remove();
    const wrapper = item.querySelector(":scope > div");
    if (wrapper) unwrap(wrapper);
  }
  tightenListItems(body);
  for (const item of taskItems) {
    const box = item.ownerDocument.createElement("input");
    box.type = "checkbox";
    box.checked = item.getAttribute("data-checked") === "true";
    item.prepend(box);
  }
  // Column widths precede the rows and would hide the heading row from the table rule.
  for (const columns of Array.from(body.querySelectorAll("table > colgroup"))) columns.remove();
  // A pipe-table cell holds one line: its paragraphs become lines joined by hard breaks. The
  // table rule reads a column's alignment from the align attribute of its heading cell.
  for (const cell of Array.from(body.querySelectorAll<HTMLTableCellElement>("td, th"))) {
    if (cell.tagName === "TH" && PIPE_ALIGNMENTS.includes(cell.style.textAlign)) cell.setAttribute("align", cell.style.textAlign);
    const paragraphs = Array.from(cell.children).filter((child) => child.tagName === "P");
    paragraphs.forEach((paragraph, index) => {
      const parts: Node[] = Array.from(paragraph.childNodes);
      if (index > 0) parts.unshift(cell.ownerDocument.createElement("br"));
      paragraph.replaceWith(...parts);
    });
  }
  return body;
}

function makeTurndown(): TurndownService {
  const service = new TurndownService({
    headingStyle: "atx",
    bulletListMarker: "-",
    codeBlockStyle: "fenced",
    fence: "```",
    emDelimiter: "_",
    strongDelimiter: "**",
    hr: "* * *",
    linkStyle: "inlined",
    br: "  ",
    keepReplacement: (_content, node) => {
      const html = keptHtml(node as HTMLElement);
      return (node as { isBlock?: boolean }).isBlock ? `\n\n${html}\n\n` : html;
    },
  });
  service.use(gfm);
  service.addRule("ownNode", ownNodeMarkdownRule);
  // Text that would read back as markup stays text: a "<" that could open a tag, a comment or an
  // autolink, and a "&" that could open an entity, are escaped.
  const escapeMarkdown = service.escape.bind(service);
  service.escape = (text) => escapeMarkdown(text).replace(/<(?=[A-Za-z/!?])/g, "\\<").replace(/&(?=#?[A-Za-z0-9]+;)/g, "\\&");
  return service;
}

let turndown: TurndownService | null = null;

export const markdownTurndown = () => (turndown ??= makeTurndown());

// The converter writes each top-level block on its own, with line feeds at its edges, and joins
// neighbours by the larger of the two edges' counts, at most two. So a document's Markdown is its
// blocks' Markdown joined that way, and a block that did not change need not be converted again.
// A block's Markdown with its edge line feeds is read between two marks that keep them.
const EDGE_MARK = "\u0001";

// Where a table's rows are converted apart from their table: a row in a head is a heading row,
// one in a body behind a mark is not.
type RowSection = "thead" | "tbody";

// Blocks converted in one run, with a mark before, between and after them: at the top, or table
// rows in a `section`.
function markedMarkdown(blocks: readonly Node[], section?: RowSection): string {
  const root = blocks[0].ownerDocument!.createElement("body");
  const parent = section ? root.appendChild(root.ownerDocument.createElement(section)) : root;
  parent.append(EDGE_MARK);
  for (const block of blocks) parent.append(block, EDGE_MARK);
  return markdownTurndown().turndown(prepareEditorBody(root));
}

export const blockToMarkdown = (block: Node, section?: RowSection): string =>
  markedMarkdown([block], section).slice(EDGE_MARK.length, -EDGE_MARK.length);

// The Markdown of `count` blocks, each as `blockToMarkdown` gives it, from one run of the
// converter, which costs far less than a run for each. Only for blocks the converter writes on
// lines of their own (list items, table rows, a quote's blocks): nothing of one reaches the next.
// `element` makes a block's element anew, as converting changes it: blocks one of which holds the
// mark in its own text are converted again one by one.
export function blocksToMarkdown(count: number, element: (at: number) => Node, section?: RowSection): string[] {
  if (count === 0) return [];
  const pieces = markedMarkdown(Array.from({ length: count }, (_, at) => element(at)), section).split(EDGE_MARK).slice(1, -1);
  return pieces.length === count ? pieces : Array.from({ length: count }, (_, at) => blockToMarkdown(element(at), section));
}

// Pieces joined as the converter joins neighbours: by the larger of the two edges' line feeds, at
// most two, with those before the first piece and after the last left out.
export function joinEdges(pieces: readonly string[]): string {
  const parts: string[] = [];
  let trailing = 0;
  for (const piece of pieces) {
    let start = 0;
    while (start < piece.length && piece[start] === "\n") start++;
    if (start === piece.length) {
      trailing = Math.max(trailing, start);
      continue;
    }
    let end = piece.length;
    while (piece[end - 1] === "\n") end--;
    if (parts.length > 0) parts.push("\n\n".slice(0, Math.max(trailing, start)));
    parts.push(piece.slice(start, end));
    trailing = piece.length - end;
  }
  return parts.join("");
}

// Blocks' Markdown joined as the converter joins them; only trailing white space of the whole
// text is removed.
export const joinBlocks = (pieces: readonly string[]): string =>
  joinEdges(pieces).replace(/^[\t\r\n]+/, "").replace(/\s+$/, "");
