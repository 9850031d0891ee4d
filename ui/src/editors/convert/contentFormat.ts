import { createDocument, getText, getTextSerializersFromSchema, type JSONContent } from "@tiptap/core";
import { DOMParser as DocumentParser, DOMSerializer, type Node as PMNode, type ParseOptions, type Schema } from "@tiptap/pm/model";
import { escapeHtml } from "../../support/escapeHtml";
import { blockToMarkdown, joinBlocks, markdownToBody, plainTextToHtml } from "./markdown";

export type ContentFormat = "markdown" | "json" | "text";
export type Layout = "note" | "doc";

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isEditorDocument = (value: unknown): value is JSONContent => isObject(value) && value.type === "doc";

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

// The rich document file wraps the editor document in its `content` member with page settings beside it.
const isWrapper = (value: unknown): value is Record<string, unknown> => isObject(value) && isEditorDocument(value.content);

// "json" only for the editor's own documents; any other JSON (data files, numbers, arrays) is
// text, so saving it never replaces the file's structure.
export function chooseFormat(kind: string, content: string): ContentFormat {
  if (kind === "markdown") return "markdown";
  const value = parseJson(content);
  return isEditorDocument(value) || isWrapper(value) ? "json" : "text";
}

export function chooseLayout(content: string): Layout {
  const value = parseJson(content);
  return isObject(value) && value.docMode === "doc" ? "doc" : "note";
}

const linesAsParagraphs = (text: string) =>
  text.split(/\r\n|\n|\r/).map((line) => `<p>${escapeHtml(line)}</p>`).join("");

// Reads and writes one tab's text in the format chosen when its editor opened.
export class ContentCodec {
  // The last wrapper seen, whose other members are written back as they were.
  private wrapper: Record<string, unknown> | null = null;
  // Each top-level block's Markdown: an edit leaves the blocks it did not touch the same nodes,
  // so writing a long document out converts only what changed.
  private blocks = new WeakMap<PMNode, string>();
  private inert: Document | null = null;

  // Rewrites the wrapper's other members on writing: the page values changed since opening.
  revise = (wrapper: Record<string, unknown>) => wrapper;

  constructor(readonly format: ContentFormat) {}

  // The editor document for a file text.
  read(text: string, schema: Schema, parseOptions: ParseOptions = {}): PMNode {
    if (this.format === "markdown" && text !== "") return DocumentParser.fromSchema(schema).parse(markdownToBody(text), parseOptions);
    return createDocument(this.content(text), schema, parseOptions);
  }

  // The editor content for a text of format "text" or "json": HTML, or the document's JSON form.
  private content(text: string): string | JSONContent {
    if (text === "") return "";
    if (this.format === "text") return plainTextToHtml(text);
    const value = parseJson(text);
    if (isEditorDocument(value)) {
      this.wrapper = null;
      return value;
    }
    if (isWrapper(value)) {
      this.wrapper = value;
      return value.content as JSONContent;
    }
    return value === undefined ? linesAsParagraphs(text) : "";
  }

  // The document as the file keeps it: paragraphs cut by page layout are whole (`joinSplitHalves`).
  write(doc: PMNode): string {
    if (this.format === "markdown") return this.markdown(doc);
    if (this.format === "text") {
      return getText(doc, { blockSeparator: "\n\n", textSerializers: getTextSerializersFromSchema(doc.type.schema) });
    }
    if (this.wrapper) return JSON.stringify({ ...this.revise(this.wrapper), content: doc.toJSON() }, null, 2);
    return JSON.stringify(doc.toJSON());
  }

  private markdown(doc: PMNode): string {
    const pieces: string[] = [];
    doc.forEach((block) => pieces.push(this.blockMarkdown(block)));
    return joinBlocks(pieces);
  }

  private blockMarkdown(block: PMNode): string {
    let piece = this.blocks.get(block);
    if (piece === undefined) {
      // Built in a document of its own: nothing is loaded or run while converting.
      this.inert ??= document.implementation.createHTMLDocument("");
      const serializer = DOMSerializer.fromSchema(block.type.schema);
      piece = blockToMarkdown(serializer.serializeNode(block, { document: this.inert }));
      this.blocks.set(block, piece);
    }
    return piece;
  }

  // Converts blocks of a Markdown document ahead of its first write, for about `budgetMs`;
  // true once every block is converted.
  prepare(doc: PMNode, budgetMs: number): boolean {
    if (this.format !== "markdown") return true;
    const end = performance.now() + budgetMs;
    for (let index = 0; index < doc.childCount; index++) {
      if (performance.now() > end) return false;
      this.blockMarkdown(doc.child(index));
    }
    return true;
  }
}
