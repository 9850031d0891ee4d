import { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { AddMarkStep, RemoveMarkStep, Step, Transform } from "@tiptap/pm/transform";
import { afterAll, describe, expect, it } from "vitest";
import { MIXED } from "../../test/commandChanges";
import { BlockMarksStep } from "./marksInBlocks";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: MIXED });
afterAll(() => editor.destroy());
const { schema } = editor;
const doc = editor.state.doc;
const end = doc.content.size;
const bold = schema.marks.bold.create();
const code = schema.marks.code.create();
const red = schema.marks.textStyle.create({ color: "#ff0000" });
const add = (from: number, to: number, mark = bold) => new AddMarkStep(from, to, mark);
const remove = (from: number, to: number, mark = bold) => new RemoveMarkStep(from, to, mark);

// The editor's own steps, one after the other, are the reference.
const oneByOne = (steps: Step[], on: PMNode = doc) => steps.reduce((tr, step) => tr.step(step), new Transform(on)).doc;

describe("mark steps applied a block at a time", () => {
  it.each<[string, (AddMarkStep | RemoveMarkStep)[]]>([
    ["one over everything", [add(0, end)]],
    ["from inside a word to inside a table cell", [add(4, end - 10, red)]],
    ["taken off, then another put on", [remove(0, end), add(2, end - 3, code)]],
    ["out of the document's order, overlapping", [add(30, end), remove(3, 40), add(1, 20, red), remove(60, end, red)]],
    ["ranges inside one paragraph", [add(2, 5), add(7, 9), remove(3, 8)]],
  ])("%s: as the steps one by one, and undone", (_name, steps) => {
    const step = new BlockMarksStep(steps);
    const after = step.apply(doc).doc!;
    expect(after.toJSON()).toEqual(oneByOne(steps).toJSON());
    expect(step.invert(doc).apply(after).doc!.toJSON()).toEqual(doc.toJSON());
    expect(Step.fromJSON(schema, JSON.parse(JSON.stringify(step.toJSON()))).apply(doc).doc!.eq(after)).toBe(true);
  });

  // Moved over a change made first, as history and shared editing move a step.
  it("moved over text typed in its range, marks the typed text too", () => {
    const steps = [add(2, end - 3)];
    const typed = new Transform(doc).insert(5, schema.text("XY"));
    const moved = new BlockMarksStep(steps).map(typed.mapping)!;
    expect(moved.apply(typed.doc).doc!.toJSON()).toEqual(oneByOne(steps.map((step) => step.map(typed.mapping)!), typed.doc).toJSON());
  });
});
