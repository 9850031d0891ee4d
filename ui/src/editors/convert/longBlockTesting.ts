import { Editor, getSchema } from "@tiptap/core";
import { DOMParser as DocumentParser, DOMSerializer, type Node as PMNode } from "@tiptap/pm/model";
import { expect, vi } from "vitest";
import { ContentCodec } from "./contentFormat";
import { blockToMarkdown, joinBlocks } from "./markdown";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";

// What the tests of writing a long block's children one by one (a list's items, a table's rows,
// a quote's blocks) measure them against: each block converted whole, as the writer did before it
// split them.

const editors: Editor[] = [];

export function editorWith(html: string) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  editor.commands.setContent(html);
  editors.push(editor);
  return editor;
}

export const destroyEditors = () => editors.splice(0).forEach((editor) => editor.destroy());

const inert = document.implementation.createHTMLDocument("");
const schema = getSchema(richExtensions(NOTE_PLACEHOLDER));

// The editor's document for HTML, as the editor reads it.
export function parse(html: string) {
  const body = inert.createElement("body");
  body.innerHTML = html;
  return DocumentParser.fromSchema(schema).parse(body);
}

export const element = (node: PMNode) => DOMSerializer.fromSchema(node.type.schema).serializeNode(node, { document: inert }) as Element;

export const wholeBlock = (block: PMNode) => blockToMarkdown(element(block));
export const wholeText = (doc: PMNode) => joinBlocks(doc.content.content.map(wholeBlock));

// A small seeded generator, so a failing shape can be made again.
export function random(seed: number) {
  const next = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = <T,>(choices: readonly T[]) => choices[Math.floor(next() * choices.length)];
  return { next, pick };
}

// The nodes serialised for converting since the last call of the function it gives.
export function serializedNodes() {
  const serialize = vi.spyOn(DOMSerializer.prototype, "serializeNode");
  return () => {
    const nodes = serialize.mock.calls.map(([node]) => node as PMNode);
    serialize.mockClear();
    return nodes;
  };
}

// Writes the first block that `isKind` in a document of `html` between two paragraphs with
// `writer`: the text is as converting the block whole gives it, and the block itself is converted
// (the shape cannot be split) only where `whole`.
export function expectWrittenAsWhole(html: string, isKind: (node: PMNode) => boolean, writer: { markdown(block: PMNode): string | null }, whole: boolean) {
  const doc = parse(`<p>before</p>${html}<p>after</p>`);
  const found = doc.content.content.find(isKind);
  if (found === undefined) throw new Error("no such block at the top");
  const serialized = serializedNodes();
  const text = writer.markdown(found);
  expect(serialized().includes(found), "converted whole").toBe(whole);
  expect(text).toBe(wholeBlock(found));
  expect(new ContentCodec("markdown").write(doc)).toBe(wholeText(doc));
}

// What writing the editor's document out again after `edit` converted, as `converted` tells (it
// gives what was converted since it was last called). The text is changed, and as converting each
// block whole gives it.
export function convertedByEdit(editor: Editor, edit: (editor: Editor) => void, converted: () => unknown[]) {
  const codec = new ContentCodec("markdown");
  const before = codec.write(editor.state.doc);
  converted();
  edit(editor);
  const text = codec.write(editor.state.doc);
  const changed = converted();
  expect(text).not.toBe(before);
  expect(text).toBe(wholeText(editor.state.doc));
  return changed;
}

// Converts the editor's first block with `markdown` a run at a time, as when time is short, with
// `edit` made after the first run: the text is still as converting the block whole gives it, and
// then nothing is left to convert. `converted`: what was converted since it was last called.
export function expectConvertedInRuns(
  editor: Editor,
  markdown: (block: PMNode, end?: number) => string | null,
  edit: () => void,
  converted: () => unknown[],
) {
  expect(markdown(editor.state.doc.firstChild!, -Infinity)).toBeNull();
  edit();
  const block = editor.state.doc.firstChild!;
  let runs = 1;
  let text: string | null;
  while ((text = markdown(block, -Infinity)) === null) runs++;
  expect(runs).toBeGreaterThan(1);
  expect(text).toBe(wholeBlock(block));
  converted();
  markdown(block);
  expect(converted()).toEqual([]);
}
