import type { Editor } from "@tiptap/core";
import { rangeReading, type Reading } from "./rangeReading";

// What the toolbar shows of the editor's selection. The toolbar redraws only when one of these
// changes, so a keystroke that changes none of them costs no redraw.
export interface ShownValues {
  headingLevel: number;
  fontFamily: string | null;
  fontSize: string | null;
  color: string | null;
  highlight: string | null;
  active: Record<ActiveName, boolean>;
}

export type ActiveName =
  | "bold"
  | "italic"
  | "underline"
  | "strike"
  | "alignLeft"
  | "alignCenter"
  | "alignRight"
  | "bulletList"
  | "orderedList"
  | "blockquote"
  | "code"
  | "codeBlock"
  | "table";

// Each state is a mark at the selection, a block around it, or the alignment of a block around it.
const STATES: Record<ActiveName, { mark: string } | { block: string } | { align: string }> = {
  bold: { mark: "bold" },
  italic: { mark: "italic" },
  underline: { mark: "underline" },
  strike: { mark: "strike" },
  alignLeft: { align: "left" },
  alignCenter: { align: "center" },
  alignRight: { align: "right" },
  bulletList: { block: "bulletList" },
  orderedList: { block: "orderedList" },
  blockquote: { block: "blockquote" },
  code: { mark: "code" },
  codeBlock: { block: "codeBlock" },
  table: { block: "table" },
};
const NAMES = Object.keys(STATES) as ActiveName[];

const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);

// The selector runs on every transaction, typing included. At a caret, one look at its marks and
// one walk up its blocks answer everything; a range needs the editor's own coverage rules.
function caretReading(editor: Editor): Reading {
  const { $from } = editor.state.selection;
  const marks = editor.state.storedMarks ?? $from.marks();
  const blocks = new Set<string>();
  const aligns = new Set<unknown>();
  for (let depth = $from.depth; depth > 0; depth--) {
    const node = $from.node(depth);
    blocks.add(node.type.name);
    aligns.add(node.attrs.textAlign);
  }
  const markOf = (name: string) => marks.find((mark) => mark.type.name === name);
  return {
    marked: (name) => markOf(name) !== undefined,
    attributes: (name) => markOf(name)?.attrs ?? {},
    inBlock: (name) => blocks.has(name),
    aligned: (value) => aligns.has(value),
  };
}

// Table cells selected together are ranges apart: the editor's own checks read them.
const checkedReading = (editor: Editor): Reading => ({
  marked: (name) => editor.isActive(name),
  attributes: (name) => editor.getAttributes(name),
  inBlock: (name) => editor.isActive(name),
  aligned: (value) => editor.isActive({ textAlign: value }),
});

const readingOf = (editor: Editor): Reading => {
  const { selection } = editor.state;
  if (selection.empty) return caretReading(editor);
  return selection.ranges.length === 1 ? rangeReading(editor.state) : checkedReading(editor);
};

const isOn = (reading: Reading, name: ActiveName) => {
  const state = STATES[name];
  if ("mark" in state) return reading.marked(state.mark);
  return "block" in state ? reading.inBlock(state.block) : reading.aligned(state.align);
};

export function shownValues(editor: Editor): ShownValues {
  const reading = readingOf(editor);
  const block = editor.state.selection.$from.parent;
  const style = reading.attributes("textStyle");
  return {
    headingLevel: block.type.name === "heading" ? Number(block.attrs.level) || 1 : 0,
    fontFamily: text(style.fontFamily),
    fontSize: text(style.fontSize)?.replace(/px$/, "") ?? null,
    color: text(style.color),
    highlight: reading.marked("highlight") ? (text(reading.attributes("highlight").color) ?? "") : null,
    active: Object.fromEntries(NAMES.map((name) => [name, isOn(reading, name)])) as Record<ActiveName, boolean>,
  };
}

export const styleName = (level: number) => (level === 0 ? "Body text" : `Heading ${level}`);
