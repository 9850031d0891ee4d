import { createDocument, type JSONContent } from "@tiptap/core";
import { DOMSerializer, type Node as PMNode, type ParseOptions, type Schema } from "@tiptap/pm/model";
import { escapeHtml } from "../../support/escapeHtml";
import { isPlainObject } from "../../support/json";
import { heldReason, readEditorJson } from "./editorJson";
import { splitFrontMatter } from "./frontMatter";
import { parseInSlices } from "./documentInSlices";
import { documentParser } from "./documentParser";
import { blockToMarkdown, joinBlocks, markdownBodyParts, markdownToBody, startMarkdownConversion, type MarkdownConversion } from "./markdown";
import { ListMarkdown } from "./listMarkdown";
import { isList, isQuote, isTable } from "./nodeKinds";
import { QuoteMarkdown } from "./quoteMarkdown";
import { TableMarkdown } from "./tableMarkdown";
import { plainTextDocument, plainTextOf } from "./plainTextDocument";

export type ContentFormat = "markdown" | "json" | "text";
export type Layout = "note" | "doc";

const isEditorDocument = (value: unknown): value is JSONContent => isPlainObject(value) && value.type === "doc";

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

// The rich document file wraps the editor document in its `content` member with page settings beside it.
const isWrapper = (value: unknown): value is Record<string, unknown> => isPlainObject(value) && isEditorDocument(value.content);

// "json" only for the editor's own documents; any other JSON (data files, numbers, arrays) is
// text, so saving it never replaces the file's structure.
export function chooseFormat(kind: string, content: string): ContentFormat {
  if (kind === "markdown") return "markdown";
  const value = parseJson(content);
  return isEditorDocument(value) || isWrapper(value) ? "json" : "text";
}

export function chooseLayout(content: string): Layout {
  const value = parseJson(content);
  return isPlainObject(value) && value.docMode === "doc" ? "doc" : "note";
}

const linesAsParagraphs = (text: string) =>
  text.split(/\r\n|\n|\r/).map((line) => `<p>${escapeHtml(line)}</p>`).join("");

// Reads and writes one tab's text in the format chosen when its editor opened.
export class ContentCodec {
  // The last wrapper seen, whose other members are written back as they were.
  private wrapper: Record<string, unknown> | null = null;
  // A Markdown file's front matter, which is not document text and is written back as it was.
  private frontMatter = "";
  // A plain text's line break, which an edited text is written with.
  private lineBreak = "\n";
  // Each top-level block's Markdown: an edit leaves the blocks it did not touch the same nodes,
  // so writing a long document out converts only what changed.
  private blocks = new WeakMap<PMNode, string>();
  // A list, a table or a quote is one block however long: its items, rows or blocks are
  // converted one by one.
  private lists = new ListMarkdown((node) => this.element(node));
  private tables = new TableMarkdown((node) => this.element(node));
  private quotes = new QuoteMarkdown((node) => this.element(node));
  private inert: Document | null = null;
  // The text of a document the editor cannot show whole: it is written back as it was read.
  private heldText: string | null = null;
  // A long Markdown text's conversion, started before the editor could read it (`beginReading`).
  private converting: { text: string; conversion: MarkdownConversion } | null = null;

  // Why the document last read is held read-only; null when it is not.
  held: string | null = null;

  // Rewrites the wrapper's other members on writing: the page values changed since opening.
  revise = (wrapper: Record<string, unknown>) => wrapper;

  constructor(readonly format: ContentFormat) {}

  // The editor document for a file text.
  read(text: string, schema: Schema, parseOptions: ParseOptions = {}): PMNode {
    return this.readWith(text, schema, parseOptions, (markdown) => documentParser(schema).parse(markdownToBody(markdown), parseOptions));
  }

  // Starts converting a Markdown text that `readInSlices` is to read, so that converting runs
  // while the editor is still being made.
  beginReading(text: string, sliceMs: number) {
    if (this.format === "markdown" && text !== "") this.converting = { text, conversion: startMarkdownConversion(splitFrontMatter(text).body, sliceMs) };
  }

  // The same document, a Markdown text converted and read in slices of about `sliceMs` with
  // `pause` awaited between them (`markdownBodyParts`, `parseInSlices`), each run of its blocks
  // given to `arrived` as it is read.
  async readInSlices(text: string, schema: Schema, parseOptions: ParseOptions, pause: () => Promise<void>, sliceMs: number, arrived: (blocks: readonly PMNode[]) => void): Promise<PMNode> {
    if (this.format !== "markdown" || text === "") return this.read(text, schema, parseOptions);
    const started = this.converting?.text === text ? this.converting.conversion : null;
    this.converting = null;
    const conversion = started ?? startMarkdownConversion(splitFrontMatter(text).body, sliceMs);
    const doc = await parseInSlices(markdownBodyParts(conversion, pause), schema, parseOptions, pause, sliceMs, arrived);
    return this.readWith(text, schema, parseOptions, () => doc);
  }

  private readWith(text: string, schema: Schema, parseOptions: ParseOptions, markdownDocument: (markdown: string) => PMNode): PMNode {
    this.held = this.heldText = null;
    this.frontMatter = "";
    if (text === "") return createDocument("", schema, parseOptions);
    if (this.format === "markdown") {
      const { frontMatter, body } = splitFrontMatter(text);
      this.frontMatter = frontMatter;
      return markdownDocument(body);
    }
    if (this.format === "text") {
      const { doc, lineBreak } = plainTextDocument(text, schema);
      this.lineBreak = lineBreak;
      return doc;
    }
    const value = parseJson(text);
    if (isWrapper(value)) this.wrapper = value;
    else if (isEditorDocument(value)) this.wrapper = null;
    const json = isEditorDocument(value) ? value : isWrapper(value) ? (value.content as JSONContent) : null;
    if (json === null) return createDocument(value === undefined ? linesAsParagraphs(text) : "", schema, parseOptions);
    const read = readEditorJson(json, schema);
    this.held = heldReason(read);
    if (this.held !== null) this.heldText = text;
    return read.doc ?? createDocument(linesAsParagraphs(text), schema, parseOptions);
  }

  // The document as the file keeps it: paragraphs cut by page layout are whole (`joinSplitHalves`).
  write(doc: PMNode): string {
    if (this.heldText !== null) return this.heldText;
    if (this.format === "markdown") return this.frontMatter + this.markdown(doc);
    if (this.format === "text") return plainTextOf(doc, this.lineBreak);
    if (this.wrapper) return JSON.stringify({ ...this.revise(this.wrapper), content: doc.toJSON() }, null, 2);
    return JSON.stringify(doc.toJSON());
  }

  private markdown(doc: PMNode): string {
    const pieces: string[] = [];
    // Without an end time every block is converted.
    doc.forEach((block) => pieces.push(this.blockMarkdown(block)!));
    return joinBlocks(pieces);
  }

  // A block's Markdown; null when the time `end` passed before a list's items, a table's rows or
  // a quote's blocks were all converted.
  private blockMarkdown(block: PMNode, end = Infinity): string | null {
    const known = this.blocks.get(block);
    if (known !== undefined) return known;
    const writer = isList(block) ? this.lists : isTable(block) ? this.tables : isQuote(block) ? this.quotes : null;
    const piece = writer ? writer.markdown(block, end) : blockToMarkdown(this.element(block));
    if (piece !== null) this.blocks.set(block, piece);
    return piece;
  }

  private element(node: PMNode): Element {
    // Built in a document of its own: nothing is loaded or run while converting.
    this.inert ??= document.implementation.createHTMLDocument("");
    return DOMSerializer.fromSchema(node.type.schema).serializeNode(node, { document: this.inert }) as Element;
  }

  // Converts blocks of a Markdown document ahead of its first write, for about `budgetMs`, a
  // long list's items, table's rows or quote's blocks in more than one call; true once every block
  // is converted.
  prepare(doc: PMNode, budgetMs: number): boolean {
    if (this.format !== "markdown") return true;
    const end = performance.now() + budgetMs;
    for (let index = 0; index < doc.childCount; index++) {
      if (performance.now() > end || this.blockMarkdown(doc.child(index), end) === null) return false;
    }
    return true;
  }
}
