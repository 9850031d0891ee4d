import { Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { suggestingKey } from "../review/suggesting";
import { pageBreakKey } from "../../layout/pageBreak";
import { giveRangesBoxes } from "../../test/rangeBoxes";
import { LONG_PARAGRAPH } from "./longParagraphKeys";
import { showOpenedDocument } from "./openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

giveRangesBoxes();

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

// A plain text of lines long enough to be one long paragraph, between short ones.
const LINES = Array.from({ length: 1200 }, (_, index) => `line ${index} of the log`).join("\n");
const TEXT = `Before.\n\n${LINES}\n\nAfter.\n`;

// `own`: without the cheap way round, as the editor alone would edit.
function editorWith(text = TEXT, own = false, format: "text" | "markdown" = "text") {
  const extensions = richExtensions(NOTE_PLACEHOLDER).filter((extension) => !own || extension.name !== "longParagraphKeys");
  const editor = new Editor({ extensions });
  editors.push(editor);
  showOpenedDocument(editor, new ContentCodec(format).read(text, editor.schema));
  return editor;
}

const lineStart = (editor: Editor, line: number) => {
  let found = -1;
  editor.state.doc.descendants((node, pos) => void (found < 0 && node.isText && node.text!.startsWith(`line ${line} `) && (found = pos)));
  return found;
};
const longStart = (editor: Editor) => editor.state.doc.child(0).nodeSize + 1;

const press = (editor: Editor, key: string) => editor.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));

// The key pressed at `at`, and the editor's own command on a twin editor; the long paragraph's
// drawn element before the key.
function bothWays(key: string, command: (editor: Editor) => void, at: (editor: Editor) => number, prepare: (editor: Editor) => void) {
  const [keyed, own] = [editorWith(), editorWith(TEXT, true)];
  for (const editor of [keyed, own]) {
    prepare(editor);
    editor.commands.setTextSelection(at(editor));
  }
  const long = keyed.view.nodeDOM(keyed.state.selection.$from.before());
  const before = keyed.getJSON();
  press(keyed, key);
  command(own);
  return { keyed, own, long, before };
}

const split = (editor: Editor) => void editor.commands.splitBlock();
const join = (editor: Editor) => void editor.commands.joinBackward();
const nothing = () => {};
const ADDRESS = "See https://example.com";
// A short paragraph put in before the long one.
const shortBefore = (text: string) => (editor: Editor) => {
  const { paragraph } = editor.schema.nodes;
  editor.view.dispatch(editor.state.tr.insert(longStart(editor) - 1, paragraph.create(null, text ? editor.schema.text(text) : null)).setMeta("addToHistory", false));
};

describe("Enter and Backspace at a long paragraph", () => {
  it.each([
    ["Enter at its start", "Enter", split, longStart, nothing],
    ["Enter in its first line", "Enter", split, (editor: Editor) => lineStart(editor, 0) + 3, nothing],
    ["Enter at a line's start", "Enter", split, (editor: Editor) => lineStart(editor, 100), nothing],
    ["Enter just before its middle", "Enter", split, (editor: Editor) => lineStart(editor, 590), nothing],
    ["Backspace at its start after a short paragraph", "Backspace", join, (editor: Editor) => lineStart(editor, 0), shortBefore("A short one.")],
    ["Backspace at its start after an empty paragraph", "Backspace", join, (editor: Editor) => lineStart(editor, 0), shortBefore("")],
  ])("%s edits as the editor's own key, and undoes and redoes as it, keeping the long paragraph drawn", (_name, key, command, at, prepare) => {
    expect(LINES.length).toBeGreaterThan(LONG_PARAGRAPH);
    const { keyed, own, long, before } = bothWays(key, command, at, prepare);
    for (const step of ["key", "undo", "redo", "undo"] as const) {
      if (step !== "key") [keyed, own].forEach((editor) => editor.commands[step]());
      expect(keyed.getJSON(), step).toEqual(own.getJSON());
      expect(keyed.state.selection.toJSON(), step).toEqual(own.state.selection.toJSON());
      expect(keyed.view.nodeDOM(keyed.state.selection.$from.before()), step).toBe(long);
    }
    expect(keyed.getJSON()).toEqual(before);
  });

  it.each([
    ["Enter past its middle", "Enter", split, (editor: Editor) => lineStart(editor, 700), nothing],
    ["Enter in a centred one", "Enter", split, (editor: Editor) => lineStart(editor, 100), (editor: Editor) => void editor.chain().setTextSelection(lineStart(editor, 5)).setTextAlign("center").run()],
    ["Enter while suggesting", "Enter", split, (editor: Editor) => lineStart(editor, 100), (editor: Editor) => void editor.view.dispatch(editor.state.tr.setMeta(suggestingKey, true))],
    // Page layout's cut before it, as if it went on from the paragraph before.
    ["Enter in a paragraph cut at a page end", "Enter", split, (editor: Editor) => lineStart(editor, 100), (editor: Editor) => void editor.view.dispatch(editor.state.tr.setMeta(pageBreakKey, { add: longStart(editor) - 1 }))],
    ["Backspace after a longer paragraph", "Backspace", join, (editor: Editor) => lineStart(editor, 0), shortBefore(`${"A longer one. ".repeat(2000)}`)],
    // The address before the caret becomes a link.
    ["Enter just after a web address", "Enter", split, (editor: Editor) => longStart(editor) + ADDRESS.length, (editor: Editor) => void editor.view.dispatch(editor.state.tr.insertText(ADDRESS, longStart(editor)).setMeta("preventAutolink", true).setMeta("addToHistory", false))],
  ])("%s edits the editor's own way", (_name, key, command, at, prepare) => {
    const { keyed, own, long, before } = bothWays(key, command, at, prepare);
    expect(keyed.getJSON()).toEqual(own.getJSON());
    expect(keyed.view.nodeDOM(keyed.state.selection.$from.before())).not.toBe(long);
    keyed.commands.undo();
    expect(keyed.getJSON()).toEqual(before);
  });

  it("undoes an edit that does more than split a long paragraph the editor's own way", () => {
    const [edited, own] = [editorWith(), editorWith(TEXT, true)];
    for (const editor of [edited, own]) {
      const after = editor.state.doc.content.size - 1;
      editor.view.dispatch(editor.state.tr.insertText(" More.", after).split(lineStart(editor, 100)));
      editor.commands.undo();
    }
    expect(edited.getJSON()).toEqual(own.getJSON());
    expect(edited.state.doc.lastChild!.textContent).toBe("After.");
  });

  it("undoes the typing after such an Enter apart from it, then the Enter, keeping the long paragraph drawn", () => {
    const editor = editorWith();
    editor.commands.setTextSelection(lineStart(editor, 100));
    const [long, before] = [editor.view.nodeDOM(editor.state.selection.$from.before()), editor.getJSON()];
    editor.chain().insertContent("typed").setTextSelection(lineStart(editor, 100)).run();
    const typed = editor.getJSON();
    press(editor, "Enter");
    const entered = editor.getJSON();
    editor.commands.insertContent("N");
    editor.commands.undo();
    expect(editor.getJSON()).toEqual(entered);
    editor.commands.undo();
    expect(editor.getJSON()).toEqual(typed);
    expect(editor.view.nodeDOM(editor.state.selection.$from.before())).toBe(long);
    editor.commands.undo();
    expect(editor.getJSON()).toEqual(before);
  });

  it("keeps an empty paragraph's removal apart from the typing before it", () => {
    const editor = editorWith();
    shortBefore("")(editor);
    editor.chain().setTextSelection(editor.state.doc.child(0).nodeSize - 1).insertContent("typed").run();
    editor.commands.setTextSelection(lineStart(editor, 0));
    press(editor, "Backspace");
    editor.commands.undo();
    expect(editor.state.doc.child(0).textContent).toBe("Before.typed");
  });
});

describe("Enter in an empty item of a long list", () => {
  const listText = (item: (index: number) => string) => `Before.\n\n${Array.from({ length: 2000 }, (_, index) => item(index)).join("\n")}\n\nAfter.\n`;
  const KINDS = [
    ["bullet", (index: number) => `- item ${index} of the list`],
    ["numbered", (index: number) => `${index + 1}. item ${index} of the list`],
    ["task", (index: number) => `- [${index % 2 ? "x" : " "}] item ${index} of the list`],
  ] as const;
  // Both editors with an empty item after item `at`, made by Enter at that item's end, and the
  // caret in it; the list's drawn element. The key after it is an undo step of its own here, as it
  // would not be in the editor alone.
  function emptyItemAfter(item: (index: number) => string, at: number) {
    const text = listText(item);
    const [keyed, own] = [editorWith(text, false, "markdown"), editorWith(text, true, "markdown")];
    for (const editor of [keyed, own]) {
      const list = editor.state.doc.child(1);
      expect(list.content.size).toBeGreaterThan(LONG_PARAGRAPH);
      editor.commands.setTextSelection(editor.state.doc.resolve(editor.state.doc.child(0).nodeSize + 1).posAtIndex(at + 1) - 2);
      press(editor, "Enter");
      editor.view.dispatch(closeHistory(editor.state.tr));
    }
    return { keyed, own, list: keyed.view.nodeDOM(keyed.state.doc.child(0).nodeSize) };
  }
  // The drawn element of the block before the last paragraph: the whole list, or its rest once ended.
  const drawnList = (editor: Editor) => editor.view.nodeDOM(editor.state.doc.content.size - editor.state.doc.lastChild!.nodeSize - editor.state.doc.child(editor.state.doc.childCount - 2).nodeSize);

  it.each(KINDS)("of a %s list near its start ends the list there as the editor's own key, and undoes and redoes as it, keeping the rest drawn", (_kind, item) => {
    const { keyed, own, list } = emptyItemAfter(item, 9);
    const before = keyed.getJSON();
    [keyed, own].forEach((editor) => press(editor, "Enter"));
    expect(keyed.state.doc.childCount).toBe(5);
    for (const step of ["key", "undo", "redo", "undo"] as const) {
      if (step !== "key") [keyed, own].forEach((editor) => editor.commands[step]());
      expect(keyed.getJSON(), step).toEqual(own.getJSON());
      expect(keyed.state.selection.toJSON(), step).toEqual(own.state.selection.toJSON());
      expect(drawnList(keyed), step).toBe(list);
    }
    expect(keyed.getJSON()).toEqual(before);
  });

  it("Backspace at the start of its first item lifts the item out as the editor's own key, keeping the rest drawn", () => {
    const text = listText(KINDS[0][1]);
    const [keyed, own] = [editorWith(text, false, "markdown"), editorWith(text, true, "markdown")];
    const list = keyed.view.nodeDOM(keyed.state.doc.child(0).nodeSize);
    for (const editor of [keyed, own]) {
      editor.commands.setTextSelection(editor.state.doc.child(0).nodeSize + 3);
      press(editor, "Backspace");
    }
    expect(keyed.getJSON()).toEqual(own.getJSON());
    expect(keyed.state.doc.childCount).toBe(4);
    expect(drawnList(keyed)).toBe(list);
  });

  it("past the list's middle ends it the editor's own way", () => {
    const { keyed, own, list } = emptyItemAfter(KINDS[0][1], 1500);
    [keyed, own].forEach((editor) => press(editor, "Enter"));
    expect(keyed.getJSON()).toEqual(own.getJSON());
    expect(keyed.state.doc.childCount).toBe(5);
    expect(drawnList(keyed)).not.toBe(list);
  });
});
