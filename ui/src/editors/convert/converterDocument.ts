// The editor's document of the converter's HTML, read without a page: the worker that converts a
// long text reads it too, and the page takes the document ready instead of parsing the HTML and
// then the elements, which took most of the page's time while a long file opened. It reads only
// the converter's own markup of prose (paragraphs, headings, quotes, lists and task lists,
// rules, emphasis, code, links, line breaks) and of pipe tables the way the editor's parser reads
// it, with its handling of white space; anything else answers null, and that HTML goes to the
// page's parser as before.

export interface MarkJson {
  type: string;
  attrs?: Record<string, string>;
}

export interface NodeJson {
  type: string;
  attrs?: Record<string, boolean | number | string>;
  content?: NodeJson[];
  text?: string;
  marks?: MarkJson[];
}

interface Tag {
  name: string;
  closing: boolean;
  attrs: Record<string, string>;
}

type Token = Tag | string;

// The converter writes tags without spaces inside them other than between attributes, each value
// in double quotes; text holds no "<". A carriage return or a null the page's parser would change.
// (Patterns with repeated groups this engine interprets, slowly: attributes are read one by one.)
const TOKEN = /<(\/?)([a-z][a-z0-9]*)([^<>]*)>|[^<]+/y;
const ATTRIBUTE = / ([a-z]+)="([^"<>]*)"/y;
const UNREAD = /[\0\r]/;
const ENTITY = /&(?:(amp|lt|gt|quot|#39);)?/g;
const CHARACTERS: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', "#39": "'" };
// An "&" the page's parser keeps as it is: one that cannot open a reference, and in an attribute
// one whose name runs into "=" (a query string's "&b=2").
const LITERAL_AMPERSAND = /^(?![A-Za-z0-9#])/;
const LITERAL_IN_ATTRIBUTE = /^(?![A-Za-z0-9#])|^[A-Za-z0-9]*=/;

// Text as the page's parser decodes it, or null where it holds another character reference.
function decoded(text: string, literal: RegExp): string | null {
  if (!text.includes("&")) return text;
  let other = false;
  const value = text.replace(ENTITY, (whole, name: string | undefined, at: number) => {
    if (name) return CHARACTERS[name];
    if (!literal.test(text.slice(at + 1, at + 64))) other = true;
    return whole;
  });
  return other ? null : value;
}

function tokens(html: string): Token[] | null {
  if (UNREAD.test(html)) return null;
  const found: Token[] = [];
  TOKEN.lastIndex = 0;
  while (TOKEN.lastIndex < html.length) {
    const match = TOKEN.exec(html);
    if (!match) return null;
    if (match[2] === undefined) {
      const text = decoded(match[0], LITERAL_AMPERSAND);
      if (text === null) return null;
      found.push(text);
      continue;
    }
    const attrs: Record<string, string> = {};
    const written = match[3];
    ATTRIBUTE.lastIndex = 0;
    while (ATTRIBUTE.lastIndex < written.length) {
      const attribute = ATTRIBUTE.exec(written);
      if (attribute === null) return null;
      const value = decoded(attribute[2], LITERAL_IN_ATTRIBUTE);
      if (value === null) return null;
      // Written back trimmed, as the sanitiser writes it.
      attrs[attribute[1]] = value.trim();
    }
    found.push({ name: match[2], closing: match[1] === "/", attrs });
  }
  return found;
}

// Thrown where the editor's parser could read the markup otherwise than this reader does.
class Unread extends Error {}

const unread = (): never => {
  throw new Unread();
};

// The white space the editor's parser collapses.
const SPACES = /[ \t\r\n\f]+/g;
const LEADING_SPACE = /^[ \t\r\n\f]/;
const TRAILING_SPACE = /[ \t\r\n\f]$/;
const TRAILING_SPACES = /[ \t\r\n\f]+$/;
const BLANK = /^[ \t\r\n\f]*$/;

const MARKS: Record<string, string> = { em: "italic", strong: "bold", del: "strike", code: "code", a: "link" };
const HEADING = /^h([1-6])$/;
const BLOCKS = new Set(["p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "ul", "ol", "hr", "table"]);
const START = /^\d{1,9}$/;
// A pipe table's header row in its head, any other rows in its body, in that order.
const TABLE_SECTIONS = [
  { section: "thead", cell: "th", type: "tableHeader" },
  { section: "tbody", cell: "td", type: "tableCell" },
];
// The column alignments the converter writes, which the page's sanitising hands the editor's cells.
const CELL_ALIGNMENTS = new Set(["left", "center", "right"]);
// Attribute values the editor's generic reading turns into numbers or booleans.
const NOT_A_STRING = /^[+-]?(?:\d*\.)?\d+$|^(?:true|false)$/;
// Links that both the sanitiser and the editor keep as written: web and mail addresses, and
// relative ones without a scheme.
const KEPT_LINK = /^(?:https?:\/\/|mailto:)[^\0- \x7f<>"]*$|^(?!\/\/)[^\0- \x7f<>":]+$/i;

function linkMark(attrs: Record<string, string>): MarkJson {
  const { href, title, ...others } = attrs;
  if (Object.keys(others).length > 0 || href === undefined || !KEPT_LINK.test(href)) unread();
  if (title === undefined) return { type: "link", attrs: { href } };
  if (NOT_A_STRING.test(title)) unread();
  return { type: "link", attrs: { href, title } };
}

class Reader {
  private at = 0;

  constructor(private readonly found: Token[]) {}

  private next(): Token | undefined {
    return this.found[this.at++];
  }

  // Each element up to the closing tag of `parent`, or to the end at the top, to `each`. Text
  // between them is dropped when blank, and would be wrapped in a paragraph otherwise.
  private elements(parent: string | null, each: (tag: Tag) => void): void {
    for (;;) {
      const token = this.next();
      if (token === undefined) return parent === null ? undefined : unread();
      if (typeof token === "string") {
        if (!BLANK.test(token)) unread();
      } else if (token.closing) {
        return token.name === parent ? undefined : unread();
      } else {
        each(token);
      }
    }
  }

  // Block elements up to the closing tag of `parent`, or to the end at the top.
  blocks(parent: string | null): NodeJson[] {
    const blocks: NodeJson[] = [];
    this.elements(parent, (tag) => blocks.push(this.block(tag)));
    return blocks;
  }

  private block({ name, attrs }: Tag): NodeJson {
    const level = HEADING.exec(name)?.[1];
    if (name === "ol") {
      const { start, ...others } = attrs;
      if (Object.keys(others).length > 0 || (start !== undefined && !START.test(start))) unread();
      return { type: "orderedList", attrs: { start: start === undefined ? 1 : Number.parseInt(start, 10) }, content: this.items(name) };
    }
    if (Object.keys(attrs).length > 0) unread();
    if (name === "p") return withContent({ type: "paragraph" }, this.textblock(name));
    if (level !== undefined) return withContent({ type: "heading", attrs: { level: Number(level) } }, this.textblock(name));
    if (name === "ul") return this.bulletList();
    if (name === "hr") return { type: "horizontalRule" };
    if (name === "table") return this.table();
    if (name === "blockquote") {
      const content = this.blocks(name);
      return content.length > 0 ? { type: "blockquote", content } : unread();
    }
    return unread();
  }

  private items(list: string, boxes?: (boolean | null)[]): NodeJson[] {
    const items: NodeJson[] = [];
    this.elements(list, (tag) => {
      if (tag.name !== "li" || hasAttrs(tag)) unread();
      boxes?.push(this.checkBox());
      items.push(this.item());
    });
    return items.length > 0 ? items : unread();
  }

  // A list whose every item starts with a check box is a task list, as the page marks it; one
  // where only some do is left to the page.
  private bulletList(): NodeJson {
    const boxes: (boolean | null)[] = [];
    const items = this.items("ul", boxes);
    if (boxes.every((box) => box === null)) return { type: "bulletList", content: items };
    if (boxes.includes(null)) unread();
    return { type: "taskList", content: items.map(({ content }, index) => ({ type: "taskItem", attrs: { checked: boxes[index]! }, content })) };
  }

  // Whether the item about to be read starts with the converter's check box (in its first
  // paragraph, in a loose list), ticked or not; null when it has none. The box is taken out of
  // the markup, as the page takes it out of the item.
  private checkBox(): boolean | null {
    const first = this.found[this.at];
    const at = typeof first !== "string" && first?.name === "p" && !first.closing ? this.at + 1 : this.at;
    const box = this.found[at];
    if (typeof box === "string" || box?.name !== "input") return null;
    const { type, disabled, checked, ...others } = box.attrs;
    if (type !== "checkbox" || disabled !== "" || (checked !== undefined && checked !== "") || Object.keys(others).length > 0) unread();
    this.found[at] = "";
    return checked !== undefined;
  }

  // The editor's parser takes the rows wherever they stand; this reads them only where the
  // converter puts them, each cell's inline text in one paragraph.
  private table(): NodeJson {
    const rows: NodeJson[] = [];
    let sections = 0;
    this.elements("table", (tag) => {
      const { section, cell, type } = TABLE_SECTIONS[sections++] ?? unread();
      if (tag.name !== section || hasAttrs(tag)) unread();
      this.elements(section, (row) => {
        if (row.name !== "tr" || hasAttrs(row)) unread();
        const cells: NodeJson[] = [];
        this.elements("tr", ({ name, attrs }) => cells.push(name === cell ? this.cell(name, type, attrs) : unread()));
        rows.push(cells.length > 0 ? { type: "tableRow", content: cells } : unread());
      });
    });
    return rows.length > 0 ? { type: "table", content: rows } : unread();
  }

  // The sanitised cell's alignment is the editor's text alignment; its text, even none, is
  // wrapped in a paragraph.
  private cell(name: string, type: string, { align, ...others }: Record<string, string>): NodeJson {
    if (Object.keys(others).length > 0 || (align !== undefined && !CELL_ALIGNMENTS.has(align))) unread();
    const content = [withContent({ type: "paragraph" }, this.textblock(name))];
    return align === undefined ? { type, content } : { type, attrs: { textAlign: align }, content };
  }

  // A list item's text before its first block element is its first paragraph; a tight item
  // has only that, and a nested list after it.
  private item(): NodeJson {
    const content: NodeJson[] = [];
    const first: NodeJson[] = [];
    const stop = this.inline(first, "li", [], true);
    if (first.length > 0) content.push(withContent({ type: "paragraph" }, finished(first)));
    if (stop !== null) {
      content.push(this.block(stop), ...this.blocks("li"));
    }
    // The item's first child must be a paragraph; the editor's parser would add an empty one.
    return content[0]?.type === "paragraph" ? { type: "listItem", content } : unread();
  }

  private textblock(name: string): NodeJson[] {
    const content: NodeJson[] = [];
    this.inline(content, name, [], false);
    return finished(content);
  }

  // Inline content up to the closing tag of `parent`, into `content` with `marks`. In a list
  // item it also stops at a block element, answering it; otherwise null.
  private inline(content: NodeJson[], parent: string, marks: MarkJson[], inItem: boolean): Tag | null {
    let afterBreak = false;
    for (;;) {
      const token = this.next();
      if (token === undefined) return unread();
      if (typeof token === "string") {
        let value = token.replace(SPACES, " ");
        if (LEADING_SPACE.test(value)) {
          const before = content[content.length - 1];
          if (before === undefined || afterBreak || (before.text !== undefined && TRAILING_SPACE.test(before.text))) value = value.slice(1);
        }
        if (value !== "") content.push(withMarks({ type: "text", text: value }, marks));
        afterBreak = false;
        continue;
      }
      const { name, closing, attrs } = token;
      if (closing) {
        if (name === parent) return null;
        unread();
      }
      afterBreak = name === "br";
      if (name === "br") {
        if (Object.keys(attrs).length > 0) unread();
        content.push(withMarks({ type: "hardBreak" }, marks));
        continue;
      }
      if (inItem && BLOCKS.has(name)) return token;
      const type = MARKS[name];
      // A mark inside one of its own type, and code beside any other mark, combine by the
      // editor's rules of exclusion: left to its parser.
      if (type === undefined || marks.some((mark) => mark.type === type || mark.type === "code") || (type === "code" && marks.length > 0)) unread();
      if (type !== "link" && Object.keys(attrs).length > 0) unread();
      const mark = type === "link" ? linkMark(attrs) : { type };
      // Inside an element the line break before is no longer the text's neighbour.
      this.inline(content, name, [...marks, mark], false);
      afterBreak = false;
    }
  }
}

const hasAttrs = (tag: Tag) => Object.keys(tag.attrs).length > 0;

function withContent(node: NodeJson, content: NodeJson[]): NodeJson {
  if (content.length > 0) node.content = content;
  return node;
}

function withMarks(node: NodeJson, marks: MarkJson[]): NodeJson {
  if (marks.length > 0) node.marks = marks;
  return node;
}

// A textblock's content with trailing white space taken off its last text, as the parser does.
function finished(content: NodeJson[]): NodeJson[] {
  const last = content[content.length - 1];
  if (last?.text === undefined) return content;
  const text = last.text.replace(TRAILING_SPACES, "");
  if (text === "") content.pop();
  else last.text = text;
  return content;
}

// The top-level nodes of the converter's HTML, or null where the page's parser must read it.
export function converterDocument(html: string): NodeJson[] | null {
  const found = tokens(html);
  if (found === null) return null;
  try {
    const nodes = new Reader(found).blocks(null);
    return nodes.length > 0 ? nodes : null;
  } catch (error) {
    if (error instanceof Unread) return null;
    throw error;
  }
}
