// The Markdown converter cuts what it has read off the front of the text at every block, and
// the page's script engine copies the rest of the text each time: a long document takes
// quadratic time. A document is therefore converted in pieces of about a kilobyte, cut only
// where no block can run on: at blank lines followed by a line that starts a new paragraph or
// heading, and between the items of a long list, never inside a fenced code block. Documents
// whose blocks can reach across blank lines in other ways (reference link definitions, raw HTML
// blocks that end at a marker) are converted whole.

export const CHUNK_SIZE = 1024;

const REACHES_ACROSS = /^ {0,3}(\[[^\]\n]+\]:|<(!|\?|pre|script|style|textarea))/im;
const FENCE = /^ {0,3}(`{3,}|~{3,})/;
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
// list is cut too: before an item of the list whose one-line item the last line that is not
// blank certainly started, where both parts read as in the whole text.
//
// A line that starts an item with text, at the margin: its kind, the bullet or the ordered
// list's delimiter (an item of another kind starts another list).
const ITEM = /^(?:([-+*])|\d{1,9}([.)])) +\S/;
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

class ListCuts {
  // The kind of list whose single-line item the last line that is not blank certainly started.
  private list: string | null = null;
  // Whether that line ends in other than white space, which the converter drops from a list's
  // last item only.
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
    if (line.trim() === "") {
      this.afterBlank = true;
      this.htmlMayBeOpen = false;
      return false;
    }
    const item = THEMATIC_BREAK.test(line) ? null : ITEM.exec(line);
    const kind = item ? (item[1] ?? item[2]) : null;
    const certain = kind !== null && (this.afterBlank || this.list === kind || (!this.htmlMayBeOpen && INTERRUPTS.test(line)));
    const cut = certain && this.list === kind && this.bare;
    this.list = certain ? kind : null;
    this.bare = ENDS_BARE.test(line);
    this.afterBlank = false;
    if (MAY_OPEN_HTML.test(line)) this.htmlMayBeOpen = true;
    return cut;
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
  let blank = false;
  let continuesList = false;
  for (let index = 0; index < lines.length; index++) {
    const line = lines[index];
    const mark = FENCE.exec(line)?.[1];
    const closes = mark !== undefined && fence !== null && mark[0] === fence[0] && mark.length >= fence.length && line.trim() === mark;
    const inList = listCuts.before(line, fence, closes);
    if (index > start && fence === null && length >= size && (inList || (blank && STARTS_PARAGRAPH.test(line)))) {
      yield { text: lines.slice(start, index).join("\n"), continuesList };
      continuesList = inList;
      start = index;
      length = 0;
    }
    length += line.length + 1;
    if (mark && fence === null) fence = mark;
    else if (closes) fence = null;
    blank = line.trim() === "";
  }
  yield { text: lines.slice(start).join("\n"), continuesList };
}
