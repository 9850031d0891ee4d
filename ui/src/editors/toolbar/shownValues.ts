import type { Editor } from "@tiptap/core";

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

const ACTIVE: Record<ActiveName, (editor: Editor) => boolean> = {
  bold: (editor) => editor.isActive("bold"),
  italic: (editor) => editor.isActive("italic"),
  underline: (editor) => editor.isActive("underline"),
  strike: (editor) => editor.isActive("strike"),
  alignLeft: (editor) => editor.isActive({ textAlign: "left" }),
  alignCenter: (editor) => editor.isActive({ textAlign: "center" }),
  alignRight: (editor) => editor.isActive({ textAlign: "right" }),
  bulletList: (editor) => editor.isActive("bulletList"),
  orderedList: (editor) => editor.isActive("orderedList"),
  blockquote: (editor) => editor.isActive("blockquote"),
  code: (editor) => editor.isActive("code"),
  codeBlock: (editor) => editor.isActive("codeBlock"),
  table: (editor) => editor.isActive("table"),
};

const text = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);

export function shownValues(editor: Editor): ShownValues {
  const block = editor.state.selection.$from.parent;
  const style = editor.getAttributes("textStyle");
  const active = Object.fromEntries(Object.entries(ACTIVE).map(([name, test]) => [name, test(editor)])) as Record<ActiveName, boolean>;
  return {
    headingLevel: block.type.name === "heading" ? Number(block.attrs.level) || 1 : 0,
    fontFamily: text(style.fontFamily),
    fontSize: text(style.fontSize)?.replace(/px$/, "") ?? null,
    color: text(style.color),
    highlight: editor.isActive("highlight") ? (text(editor.getAttributes("highlight").color) ?? "") : null,
    active,
  };
}

export const styleName = (level: number) => (level === 0 ? "Body text" : `Heading ${level}`);
