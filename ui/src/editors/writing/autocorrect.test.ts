import { Editor, type JSONContent } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { afterEach, describe, expect, it } from "vitest";
import { AUTOCORRECT_TABLE } from "./autocorrectTable";
import { richExtensions } from "../rich/richExtensions";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const paragraph = (...content: JSONContent[]): JSONContent => ({ type: "doc", content: [{ type: "paragraph", content }] });
const text = (value: string, marks?: JSONContent["marks"]): JSONContent => ({ type: "text", text: value, ...(marks ? { marks } : {}) });

// An editor holding `doc` with the caret at the end of its first block.
function editorWith(doc: JSONContent): Editor {
  editor = new Editor({ extensions: richExtensions(""), content: doc });
  const end = editor.state.doc.firstChild!.nodeSize - 1;
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, end)));
  return editor;
}

// A key press as the view sees it; true when some handler took the key.
function press(target: Editor, key: string): { taken: boolean; prevented: boolean } {
  const event = new KeyboardEvent("keydown", { key, cancelable: true });
  const taken = target.view.someProp("handleKeyDown", (handle) => handle(target.view, event)) ?? false;
  return { taken, prevented: event.defaultPrevented };
}

// Space as the browser types it when no handler took the key.
function typeSpace(target: Editor) {
  const { taken } = press(target, " ");
  expect(taken).toBe(false);
  target.view.dispatch(target.state.tr.insertText(" "));
}

const blocks = (target: Editor) => target.state.doc.content.content.map((block) => block.textContent);

describe("autocorrect table", () => {
  it("holds 334 lower-case keys", () => {
    expect(AUTOCORRECT_TABLE.size).toBe(334);
    for (const key of AUTOCORRECT_TABLE.keys()) expect(key).toMatch(/^[a-z]+$/);
  });
});

describe("autocorrect", () => {
  it.each([
    ["teh", "the "],
    ["I typed teh", "I typed the "],
    ["Teh", "the "],
    ["TEH", "the "],
    ["dont", "don't "],
    ["alot", "a lot "],
    ["manger", "manager "],
    ["teh,", "teh, "],
    ["(teh", "(teh "],
    ["Undecided", "Undecided "],
    ["undecided", "undecided "],
    ["the", "the "],
  ])("%j then Space gives %j", (typed, expected) => {
    const target = editorWith(paragraph(text(typed)));
    typeSpace(target);
    expect(blocks(target)).toEqual([expected]);
  });

  it("corrects before Enter splits the block", () => {
    const target = editorWith(paragraph(text("so teh")));
    expect(press(target, "Enter").taken).toBe(true);
    expect(blocks(target)).toEqual(["so the", ""]);
  });

  it("is an undo step of its own, apart from the word and the space", () => {
    const target = editorWith(paragraph());
    target.view.dispatch(target.state.tr.insertText("teh"));
    typeSpace(target);
    expect(blocks(target)).toEqual(["the "]);
    target.commands.undo();
    expect(blocks(target)).toEqual(["the"]);
    target.commands.undo();
    expect(blocks(target)).toEqual(["teh"]);
  });

  it("replaces exactly the run after a hard break and keeps the word's marks", () => {
    const target = editorWith(paragraph(text("first"), { type: "hardBreak" }, text("teh", [{ type: "bold" }])));
    typeSpace(target);
    const json = target.getJSON().content![0].content!;
    expect(json.slice(0, 2)).toEqual([text("first"), { type: "hardBreak" }]);
    expect(json[2]).toEqual(text("the ", [{ type: "bold" }]));
  });

  it("leaves code alone", () => {
    const inline = editorWith(paragraph(text("teh", [{ type: "code" }])));
    typeSpace(inline);
    expect(blocks(inline)).toEqual(["teh "]);
    inline.destroy();
    const block = editorWith({ type: "doc", content: [{ type: "codeBlock", content: [text("teh")] }] });
    typeSpace(block);
    expect(blocks(block)[0]).toBe("teh ");
  });
});
