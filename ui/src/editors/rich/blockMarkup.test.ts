import { Editor } from "@tiptap/core";
import { Node as PMNode } from "@tiptap/pm/model";
import { Step, Transform } from "@tiptap/pm/transform";
import { afterAll, describe, expect, it } from "vitest";
import { changed, expectTheirChange, MIXED, paragraphs, type Change, type Place } from "../../test/commandChanges";
import { BlockMarkup, BlockMarkupStep } from "./blockMarkup";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

// The editor's own commands are the reference: the same document, and the same one back on undo.
const ours = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
const theirs = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER).filter((extension) => extension !== BlockMarkup) });
afterAll(() => [ours, theirs].forEach((editor) => editor.destroy()));

const BLOCKS = `<h1>title</h1><p style="text-align: right">right</p>${MIXED}<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><p>task</p></li></ul><h3>last</h3>`;
const CODE_LINES = "<p>a <strong>b</strong></p><pre><code>one\ntwo</code></pre><p>x<br>y</p>";

describe("a block command over a selection", () => {
  it.each<[string, string, Place, Change]>([
    ["centred, everything", BLOCKS, "all", (chain) => chain.setTextAlign("center")],
    ["right, from inside a word to inside a list", BLOCKS, { from: 4, to: 60 }, (chain) => chain.setTextAlign("right")],
    ["centred, table cells", BLOCKS, "cells", (chain) => chain.setTextAlign("center")],
    ["a heading, everything", BLOCKS, "all", (chain) => chain.toggleHeading({ level: 2 })],
    ["a heading, table cells", BLOCKS, "cells", (chain) => chain.toggleHeading({ level: 3 })],
    ["headings toggled back to text", "<h2>a</h2><h2>b <em>c</em></h2>", "all", (chain) => chain.toggleHeading({ level: 2 })],
    ["plain text, everything", BLOCKS, "all", (chain) => chain.setParagraph()],
    ["a code block, which takes marks and line breaks", BLOCKS, "all", (chain) => chain.toggleCodeBlock()],
    ["a heading over code of several lines", CODE_LINES, "all", (chain) => chain.toggleHeading({ level: 1 })],
    ["text from code of several lines", CODE_LINES, { from: 8, to: 12 }, (chain) => chain.setParagraph()],
    ["centred and a heading, at a caret", "<p>ab</p><p>cd</p>", { from: 5, to: 5 }, (chain) => chain.setTextAlign("center").toggleHeading({ level: 1 })],
  ])("%s: as the editor's own command gives it, and undone", (_name, html, place, change) => expectTheirChange(ours, theirs, html, place, change));

  it("over many paragraphs takes one step", () => {
    const many = paragraphs(200, (index) => `para ${index} <em>it</em>`);
    expect(changed(ours, many, "all", (chain) => chain.setTextAlign("center")).steps).toBe(1);
    expect(changed(ours, many, "all", (chain) => chain.toggleHeading({ level: 2 })).steps).toBe(1);
  });
});

describe("the step", () => {
  const { schema } = ours;
  const doc = PMNode.fromJSON(schema, { type: "doc", content: ["a", "bc", "d"].map((text) => ({ type: "paragraph", content: [{ type: "text", text }] })) });
  const centred = (node: PMNode) => ({ pos: 0, size: node.nodeSize, type: node.type, attrs: { ...node.attrs, textAlign: "center" } });
  const step = new BlockMarkupStep([
    { ...centred(doc.child(0)), pos: 0 },
    { ...centred(doc.child(1)), pos: 3 },
  ]);

  // Made on the document before another change, then moved over it, as history and shared editing
  // move a step: the document is the one the step made first, then the change, gives.
  it.each<[string, (tr: Transform) => Transform]>([
    ["text typed before and inside its blocks", (tr) => tr.insert(1, schema.text("X")).insert(5, schema.text("Y"))],
    ["its first block deleted", (tr) => tr.delete(0, 3)],
    ["a block put before it", (tr) => tr.insert(0, schema.nodes.paragraph.create())],
  ])("moved over %s", (_name, change) => {
    const other = change(new Transform(doc));
    const moved = step.map(other.mapping);
    const viaOther = moved ? new Transform(other.doc).step(moved).doc : other.doc;
    const first = step.apply(doc).doc!;
    expect(viaOther.toJSON()).toEqual(change(new Transform(first)).doc.toJSON());
  });

  it("is undone by its inverse, and read back from JSON", () => {
    const after = step.apply(doc).doc!;
    expect(step.invert(doc).apply(after).doc!.eq(doc)).toBe(true);
    expect(Step.fromJSON(schema, JSON.parse(JSON.stringify(step.toJSON()))).apply(doc).doc!.eq(after)).toBe(true);
  });

  it.each<[string, number, number]>([
    ["not at a block", 1, 3],
    ["of another size", 0, 5],
  ])("fails on a place %s", (_name, pos, size) => {
    expect(new BlockMarkupStep([{ ...centred(doc.child(0)), pos, size }]).apply(doc).failed).toBeTruthy();
  });
});
