import { Editor } from "@tiptap/core";
import { AllSelection, NodeSelection, TextSelection } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { shownValues } from "./shownValues";

// What the editor's own checks answer, the way the toolbar read them before its caret shortcut.
function byEditorChecks(editor: Editor) {
  const on = (name: string) => editor.isActive(name);
  const align = (value: string) => editor.isActive({ textAlign: value });
  const style = editor.getAttributes("textStyle");
  return {
    active: {
      bold: on("bold"),
      italic: on("italic"),
      underline: on("underline"),
      strike: on("strike"),
      alignLeft: align("left"),
      alignCenter: align("center"),
      alignRight: align("right"),
      bulletList: on("bulletList"),
      orderedList: on("orderedList"),
      blockquote: on("blockquote"),
      code: on("code"),
      codeBlock: on("codeBlock"),
      table: on("table"),
    },
    fontFamily: style.fontFamily ?? null,
    color: style.color ?? null,
    highlight: on("highlight") ? (editor.getAttributes("highlight").color ?? "") : null,
  };
}

const DOCUMENTS: [string, string][] = [
  ["marks", '<p>a<strong>b<em>c</em></strong><u>d</u><s>e</s><code>f</code> g</p>'],
  ["text style and highlight", '<p><span style="color: #ff0000; font-family: Georgia">red</span><mark data-color="#bbf7d0">green</mark><mark>plain</mark></p>'],
  ["alignment", '<h2 style="text-align: center">T</h2><p style="text-align: right">r</p><p style="text-align: left">l</p><p>n</p>'],
  ["lists and quotes", "<ul><li><p>one</p><ol><li><p>two</p></li></ol></li></ul><blockquote><p>q</p></blockquote>"],
  ["code block and table", '<pre><code>x = 1</code></pre><table><tr><td><p style="text-align: center">cell</p></td></tr></table>'],
  ["marked break and shut-out marks", "<p><strong>a<br>b</strong><code>c</code><strong>d</strong></p><pre><code>e</code></pre><p><em>f</em></p>"],
];

const shownOf = (editor: Editor) => {
  const shown = shownValues(editor);
  return { active: shown.active, fontFamily: shown.fontFamily, color: shown.color, highlight: shown.highlight };
};

// The places inside text blocks, where a caret or a range's end can stand.
function textPlaces(editor: Editor): number[] {
  const places: number[] = [];
  editor.state.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    for (let at = pos + 1; at <= pos + 1 + node.content.size; at++) places.push(at);
    return false;
  });
  return places;
}

let editor: Editor;
afterEach(() => editor.destroy());

describe("shown values at a caret", () => {
  it.each(DOCUMENTS)("agree with the editor's own checks at every text position: %s", (_name, html) => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
    for (const at of textPlaces(editor)) {
      editor.commands.setTextSelection(at);
      expect(shownOf(editor), `at ${at}`).toEqual(byEditorChecks(editor));
    }
  });

  it("follow marks stored at the caret, as typing will apply them", () => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>word</p>" });
    editor.commands.setTextSelection(3);
    editor.chain().toggleBold().setColor("#00ff00").run();
    expect(shownValues(editor)).toMatchObject({ color: "#00ff00", active: { bold: true, italic: false } });
    expect(byEditorChecks(editor)).toMatchObject({ color: "#00ff00", active: { bold: true } });
  });
});

describe("shown values over a range", () => {
  const select = (selection: (doc: Editor["state"]["doc"]) => Editor["state"]["selection"]) =>
    editor.view.dispatch(editor.state.tr.setSelection(selection(editor.state.doc)));

  it.each(DOCUMENTS)("agree with the editor's own checks over every range between text positions: %s", (_name, html) => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
    const places = textPlaces(editor);
    for (const from of places) {
      for (const to of places.filter((place) => place > from)) {
        select((doc) => TextSelection.create(doc, from, to));
        expect(shownOf(editor), `${from}-${to}`).toEqual(byEditorChecks(editor));
      }
    }
    select((doc) => new AllSelection(doc));
    expect(shownOf(editor), "all").toEqual(byEditorChecks(editor));
    editor.state.doc.descendants((node, pos) => {
      if (node.isText) return false;
      select((doc) => NodeSelection.create(doc, pos));
      expect(shownOf(editor), `${node.type.name} at ${pos}`).toEqual(byEditorChecks(editor));
      return true;
    });
  });

  it("agree with the editor's own checks over table cells selected together", () => {
    editor = new Editor({
      extensions: richExtensions(NOTE_PLACEHOLDER),
      content: '<table><tr><td><p><strong>a</strong></p></td><td><p style="text-align: center"><strong>b</strong></p></td></tr></table>',
    });
    const cells: number[] = [];
    editor.state.doc.descendants((node, pos) => void (node.type.name === "tableCell" && cells.push(pos)));
    select((doc) => CellSelection.create(doc, cells[0], cells[1]));
    expect(editor.state.selection.ranges).toHaveLength(2);
    expect(shownOf(editor)).toEqual(byEditorChecks(editor));
    expect(shownOf(editor).active).toMatchObject({ bold: true, table: true });
  });

  it("count a mark only when it covers the whole range", () => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p><strong>bo</strong>ld <em>it</em></p>" });
    editor.commands.setTextSelection({ from: 1, to: 3 });
    expect(shownValues(editor).active.bold).toBe(true);
    editor.commands.setTextSelection({ from: 1, to: 5 });
    expect(shownValues(editor).active).toMatchObject({ bold: false, italic: false });
  });
});
