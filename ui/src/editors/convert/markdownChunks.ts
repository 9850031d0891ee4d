// The Markdown converter cuts what it has read off the front of the text at every block, and
// the page's script engine copies the rest of the text each time: a long document takes
// quadratic time. A document is therefore converted in pieces of about a kilobyte, cut only
// where no block can run on: at empty lines followed by a line that starts a new paragraph or
// heading, and between the items of a long list, never inside a fenced code block. Documents
// whose blocks can reach across blank lines in other ways (reference link definitions, raw HTML
// blocks that end at a marker) are converted whole.

export const CHUNK_SIZE = 1024;

const REACHES_ACROSS = /^ {0,3}(\[[^\]\n]+\]:|<(!|\?|pre|script|style|textarea))/im;
// A line that may open or close a fence, with its marks.
export const FENCE = /^ {0,3}(`{3,}|~{3,})/;
// A line that can only start a paragraph or a heading: no indent, list marker, quote, table,
// fence, raw HTML or other block opener.
const STARTS_PARAGRAPH = /^[^\s\-+*>|`~<\d=_]/;

// A piece of the text. One cut inside a list starts with an item of the list that ends the
// chunk before it; the two are written as one list (`htmlRuns`).
export interface Chunk {
  text: string;
  continuesList: boolean;
}

// The converter reads a list item by item, cutting each off the front as it does blocks, so a long
// list is cut too: before an item of the list whose item, begun at the margin, certainly holds
// every line since, where both parts read as in the whole text. The converter reads the lines of
// an item as far as the next line at the margin that does not run on in its text, whatever
// blocks the item holds, so it reads the part before the cut as the whole text but for white
// space after the item's last line, which it drops from a list's last item.
//
// A line that starts an item with text, at the margin: its kind, the bullet or the ordered
// list's delimiter (an item of another kind starts another list), and the spaces after its marker.
export const ITEM = /^(?:([-+*])|\d{1,9}([.)]))( +)(?=\S)/;
// A matched item's kind of list.
export const itemKind = (item: RegExpExecArray | null) => (item ? (item[1] ?? item[2]) : null);
const THEMATIC_BREAK = /^(?:(?:-[ \t]*){3,}|(?:_[ \t]*){3,}|(?:\*[ \t]*){3,})\s*$/;
// Items that start a list even right after a paragraph line ("2." runs on as its text).
const INTERRUPTS = /^(?:[-+*]|1[.)]) /;
// A line that may open an HTML block, which runs to the next blank line, items and fences and all.
const MAY_OPEN_HTML = /^ {0,3}</;
// A fence opened at the margin as the converter opens it: one in a list item, or with a backtick
// after its opening ones, can end where the fences followed here do not.
const OPENS_FENCE = /^(?:`{3,}[^`]*|~{3,}.*)$/;
// The converter closes a fence with its opening marks and any more, followed by spaces only.
const CLOSING = /^ {0,3}([`~]+) *\r?$/;
const LONE_RETURN = /\r(?!\n)/;
const ENDS_BARE = /\S\r?$/;
// A line that ends a paragraph: spaces only (one with a tab or other white space runs on in it).
const BLANK = /^( *)\r?$/;
// A chunk ends without its last line feed, where a line of spaces would run on in the paragraph
// before it: a paragraph is cut from the one before after an empty line only.
const EMPTY = /^\r?$/;
const TABS = /\t/g;
// An item's text (past its indent, tabs as four spaces) after which no line at the margin runs on
// in the item: code, a fence or a heading.
const ENDS_RUN_ON = /^(?: {4}| {0,3}(?:`{3}|~{3}|#))/;
// An item's text that may open a fenced code or raw HTML block (after a task's box, which the
// converter takes off first): these keep the blank lines that end the item, which the converter
// drops from a list's last item.
const MAY_KEEP_BLANKS = /^\s*(?:\[[ xX]\] +)?(?:`{3}|~{3}|<)/;

class ListCuts {
  // The kind of list whose item, begun at the margin, certainly holds every line since.
  private list: string | null = null;
  // Where that item's text starts: a line indented as far is its own.
  private indent = 0;
  // Whether a line at the margin still runs on in the item's text.
  private runsOn = false;
  // Whether it may hold a block that keeps the blank lines after it (`MAY_KEEP_BLANKS`).
  private keepsBlanks = false;
  // Whether the item's last line that is not blank ends in other than white space, and no blank
  // line after it leaves anything in its text.
  private bare = false;
  private afterBlank = true;
  private htmlMayBeOpen = false;
  // Set for good once the fences followed here may not be the converter's. A lone carriage
  // return ends a line for the converter, not here.
  private unsure: boolean;

  constructor(markdown: string) {
    this.unsure = LONE_RETURN.test(markdown);
  }

  // Whether the text may be cut before `line`, given the fence open before it and whether the
  // line closes it.
  before(line: string, fence: string | null, closes: boolean): boolean {
    const fenceLine = FENCE.test(line);
    if (fence !== null) {
      if (closes !== (CLOSING.exec(line)?.[1].startsWith(fence) ?? false)) this.unsure = true;
    } else if (fenceLine && (this.htmlMayBeOpen || !OPENS_FENCE.test(line))) {
      this.unsure = true;
    }
    if (this.unsure || fence !== null || fenceLine) {
      this.list = null;
      this.afterBlank = false;
      return false;
    }
    const blank = BLANK.exec(line);
    if (blank) {
      this.afterBlank = true;
      this.htmlMayBeOpen = false;
      this.runsOn = false;
      // The item's text keeps what a blank line has past its indent: a code block at its end, too.
      if (this.keepsBlanks || blank[1].length > this.indent) this.bare = false;
      return false;
    }
    const item = THEMATIC_BREAK.test(line) ? null : ITEM.exec(line);
    const kind = itemKind(item);
    const certain = item !== null && (this.afterBlank || this.list === kind || (!this.htmlMayBeOpen && INTERRUPTS.test(line)));
    const cut = certain && this.list === kind && this.bare;
    if (certain) {
      const [start, , , spaces] = item;
      this.list = kind;
      // After five spaces or more the item's text is indented code, begun a space after the marker.
      this.indent = start.length - (spaces.length > 4 ? spaces.length - 1 : 0);
      this.runsOn = true;
      this.keepsBlanks = false;
      this.takes(line.slice(start.length - spaces.length));
    } else if (this.list !== null && !this.holds(line)) {
      this.list = null;
    }
    this.bare = ENDS_BARE.test(line);
    this.afterBlank = false;
    if (MAY_OPEN_HTML.test(line)) this.htmlMayBeOpen = true;
    return cut;
  }

  // Whether the item takes in `line`, which starts none at the margin: indented as far as its
  // text, or running on in its text where nothing at the margin could end the item.
  private holds(line: string): boolean {
    // A line of tabs or other white space is blank in an item, and runs on in a paragraph.
    if (line.trim() === "") return false;
    const columns = line.replace(TABS, "    ");
    const indented = columns.search(/[^ ]/) >= this.indent;
    if (!indented && !(this.runsOn && STARTS_PARAGRAPH.test(line) && !line.startsWith("#"))) return false;
    this.takes(columns.slice(this.indent));
    return true;
  }

  // Follows a line of the item as the converter cuts it: past the item's indent, even at the margin.
  private takes(text: string) {
    this.runsOn &&= !ENDS_RUN_ON.test(text) && !THEMATIC_BREAK.test(text.trimStart());
    this.keepsBlanks ||= MAY_KEEP_BLANKS.test(text);
  }
}

// The chunks come one at a time as they are found: converting in slices, the first slice does not
// wait for the whole text to be cut.
export function* markdownChunks(markdown: string, size = CHUNK_SIZE): Generator<Chunk> {
  if (markdown.length <= size || REACHES_ACROSS.test(markdown)) {
    yield { text: markdown, continuesList: false };
    return;
  }
  const lines = markdown.split("\n");
  const listCuts = new ListCuts(markdown);
  let start = 0;
  let length = 0;
  let fence: string | null = null;
  let empty = false;
  let continuesList = false;
  for (let index = 0; index < lines.length; index++) {
    const line = lines[index];
    const mark = FENCE.exec(line)?.[1];
    const closes = mark !== undefined && fence !== null && mark[0] === fence[0] && mark.length >= fence.length && line.trim() === mark;
    const inList = listCuts.before(line, fence, closes);
    if (index > start && fence === null && length >= size && (inList || (empty && STARTS_PARAGRAPH.test(line)))) {
      yield { text: lines.slice(start, index).join("\n"), continuesList };
      continuesList = inList;
      start = index;
      length = 0;
    }
    length += line.length + 1;
    if (mark && fence === null) fence = mark;
    else if (closes) fence = null;
    empty = EMPTY.test(line);
  }
  yield { text: lines.slice(start).join("\n"), continuesList };
}
