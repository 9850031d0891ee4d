import { Editor } from "@tiptap/core";
import { undoDepth } from "@tiptap/pm/history";
import { TextSelection } from "@tiptap/pm/state";
import { act, fireEvent, render, renderHook, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { bindEditor, sessionDocument } from "../../collab/sharedDocument";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { resolveEdits } from "./resolveEdits";
import { suggestionEntries } from "./reviewLists";
import { SuggestedEditsPanel } from "./SuggestedEditsPanel";
import { suggestingKey } from "./suggesting";
import { useSuggestingMode } from "./useSuggestingMode";

const editors: Editor[] = [];
afterEach(() => void editors.splice(0).forEach((editor) => editor.destroy()));

// A text written as paragraphs joined by "¶", with "|" for the caret or "{" and "}" around the selection.
function editorWith(fixture: string, suggesting: boolean): Editor {
  const plain = fixture.replace(/[|{}]/g, "");
  const editor = new Editor({
    element: document.body.appendChild(document.createElement("div")),
    extensions: richExtensions(NOTE_PLACEHOLDER),
    content: plain.split("¶").map((text) => `<p>${text}</p>`).join(""),
  });
  editors.push(editor);
  // Text offsets become positions: each paragraph boundary, one "¶", adds two.
  const at = (marker: string) => {
    const before = fixture.replace(/[|{}]/g, (found) => (found === marker ? found : "")).split(marker)[0];
    return before.length + 1 + before.split("¶").length - 1;
  };
  const [anchor, head] = fixture.includes("|") ? [at("|"), at("|")] : [at("{"), at("}")];
  editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, anchor, head)));
  editor.commands.setSuggesting(suggesting);
  return editor;
}

// The text with its suggested edits as "[+n:text]" (inserted) and "[-n:text]" (deleted), n counting
// the edit ids in the order first met, the caret as "|" and paragraphs joined by "¶".
function shown(editor: Editor, withCaret = true): string {
  const { doc, selection } = editor.state;
  const caret = withCaret && selection.empty ? selection.head : -1;
  const ids = new Map<string, number>();
  const blocks: string[] = [];
  doc.descendants((block, pos) => {
    if (!block.isTextblock) return true;
    let line = "";
    block.forEach((node, offset) => {
      const start = pos + 1 + offset;
      let text = node.text ?? "⏎";
      if (caret > start && caret < start + node.nodeSize) text = `${text.slice(0, caret - start)}|${text.slice(caret - start)}`;
      const mark = node.marks.find((candidate) => candidate.type.name === "suggestedEditMark");
      if (mark) {
        const n = ids.get(mark.attrs.editId) ?? ids.size + 1;
        ids.set(mark.attrs.editId, n);
        const author = mark.attrs.editAuthor === "You" ? "" : `@${mark.attrs.editAuthor}`;
        text = `[${mark.attrs.editType === "delete" ? "-" : "+"}${n}${author}:${text}]`;
      }
      line += (caret === start ? "|" : "") + text;
    });
    blocks.push(line + (caret === pos + 1 + block.content.size ? "|" : ""));
    return false;
  });
  return blocks.join("¶");
}

// Typing as the view does it: input rules first, else the text goes in at the selection.
function type(editor: Editor, text: string) {
  const { view } = editor;
  for (const character of text) {
    const { from, to } = view.state.selection;
    const plain = () => view.state.tr.insertText(character, from, to);
    if (!view.someProp("handleTextInput", (handle) => handle(view, from, to, character, plain))) view.dispatch(plain());
  }
}

// A key through the editor's own handlers; a Backspace or Delete they leave alone removes one
// character, as the browser does.
function press(editor: Editor, key: "Backspace" | "Delete" | "Enter") {
  const { view } = editor;
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  if (view.someProp("handleKeyDown", (handle) => handle(view, event))) return;
  const { from } = view.state.selection;
  if (key === "Backspace") view.dispatch(view.state.tr.delete(from - 1, from));
  else if (key === "Delete") view.dispatch(view.state.tr.delete(from, from + 1));
}

// The caret, or a selection, at offsets of the first paragraph's text.
const select = (editor: Editor, from: number, to = from) => editor.commands.setTextSelection({ from: from + 1, to: to + 1 });

type Action = (editor: Editor) => void;
const typed = (text: string): Action => (editor) => type(editor, text);
const keys = (key: "Backspace" | "Delete" | "Enter", times = 1): Action => (editor) => {
  for (let i = 0; i < times; i++) press(editor, key);
};
const caretTo = (from: number, to = from): Action => (editor) => void select(editor, from, to);
// The page's own paste handling, with the clipboard event the test environment lacks.
const pasteEvent = () => new Event("paste") as ClipboardEvent;
const pasted = (text: string): Action => (editor) => void editor.view.pasteText(text, pasteEvent());
const pastedHtml = (html: string): Action => (editor) => void editor.view.pasteHTML(html, pasteEvent());
const cut: Action = (editor) => {
  const event = new Event("cut", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: { clearData() {}, setData() {} } });
  editor.view.dom.dispatchEvent(event);
};

const resolveAll = (editor: Editor, outcome: "accept" | "reject") =>
  resolveEdits(editor, suggestionEntries(editor.state.doc).map((entry) => entry.editId), outcome);

function undoAll(editor: Editor): number {
  let steps = 0;
  while (undoDepth(editor.state) > 0 && editor.commands.undo()) steps++;
  return steps;
}

describe("suggesting mode records the edits", () => {
  // [edit, text with caret, actions, what it shows, after Accept All, after Reject All]
  it.each<[string, string, Action[], string, string, string]>([
    ["typing", "ab|cd", [typed("XY")], "ab[+1:XY]|cd", "abXYcd", "abcd"],
    ["typing again right after it", "ab|cd", [typed("X"), caretTo(0), caretTo(3), typed("Y")], "ab[+1:XY]|cd", "abXYcd", "abcd"],
    ["typing inside it", "ab|cd", [typed("XY"), caretTo(3), typed("Z")], "ab[+1:XZ|Y]cd", "abXZYcd", "abcd"],
    ["a new run elsewhere", "ab|cd", [typed("X"), caretTo(5), typed("Z")], "ab[+1:X]cd[+2:Z]|", "abXcdZ", "abcd"],
    ["Backspace into old text", "abc|d", [keys("Backspace", 2)], "a|[-1:bc]d", "ad", "abcd"],
    ["Delete into old text", "a|bcd", [keys("Delete", 2)], "a[-1:bc]|d", "ad", "abcd"],
    ["Delete over a pending deletion moves past it", "abc|d", [keys("Backspace", 2), keys("Delete")], "a[-1:b|c]d", "ad", "abcd"],
    ["Backspace into own insertion", "ab|cd", [typed("XY"), keys("Backspace")], "ab[+1:X]|cd", "abXcd", "abcd"],
    ["Backspace through own insertion into old text", "ab|cd", [typed("XY"), keys("Backspace", 3)], "a|[-1:b]cd", "acd", "abcd"],
    ["typing after a pending deletion", "abc|d", [keys("Backspace", 2), typed("XY")], "a[+1:XY]|[-2:bc]d", "aXYd", "abcd"],
    ["select-and-type across old text", "a{bc}d", [typed("X")], "a[-1:bc][+2:X]|d", "aXd", "abcd"],
    ["a selection over old text and own insertion deleted", "ab|cd", [typed("XY"), caretTo(1, 3), keys("Backspace")], "a[-1:b]|[+2:Y]cd", "aYcd", "abcd"],
    ["select-and-type across two paragraphs", "a{b¶c}d", [typed("X")], "a[-1:b]¶[-1:c][+2:X]|d", "a¶Xd", "ab¶cd"],
    ["cut", "a{bc}d", [cut], "a[-1:bc]|d", "ad", "abcd"],
    ["paste", "ab|cd", [pasted("XY")], "ab[+1:XY]|cd", "abXYcd", "abcd"],
    ["paste over a selection", "a{bc}d", [pasted("XY")], "a[-1:bc][+2:XY]|d", "aXYd", "abcd"],
    ["paste of paragraphs", "ab|cd", [pastedHtml("<p>X</p><p>Y</p>")], "ab[+1:X]¶[+1:Y]|cd", "abX¶Ycd", "ab¶cd"],
    ["Enter", "ab|cd", [keys("Enter")], "ab¶|cd", "ab¶cd", "ab¶cd"],
    ["Enter inside own insertion", "ab|cd", [typed("XY"), caretTo(3), keys("Enter")], "ab[+1:X]¶|[+1:Y]cd", "abX¶Ycd", "ab¶cd"],
    ["Enter over a selection", "a{bc}d", [keys("Enter")], "a[-1:bc]¶|d", "a¶d", "abc¶d"],
    ["Backspace at a paragraph's start joins", "ab¶|cd", [keys("Backspace")], "ab|cd", "abcd", "abcd"],
  ])("%s", (_name, fixture, actions, expected, accepted, rejected) => {
    const plain = editorWith(fixture, false);
    const suggesting = editorWith(fixture, true);
    const original = suggesting.state.doc;
    for (const editor of [plain, suggesting]) actions.forEach((action) => action(editor));
    expect(shown(suggesting)).toBe(expected);
    expect(shown(plain, false)).not.toContain("[");
    for (const mark of suggestionEntries(suggesting.state.doc)) expect(mark.editAuthor).toBe("You");

    // Undone as many steps as the same edit outside suggesting mode, back to the text as it was.
    expect(undoAll(suggesting)).toBe(undoAll(plain));
    expect(suggesting.state.doc.eq(original)).toBe(true);

    for (const [outcome, result] of [["accept", accepted], ["reject", rejected]] as const) {
      const editor = editorWith(fixture, true);
      actions.forEach((action) => action(editor));
      resolveAll(editor, outcome);
      expect(shown(editor, false)).toBe(result);
    }
  });

  it("marks typed text as the user's insertion, drawn as one", () => {
    const editor = editorWith("ab|", true);
    type(editor, "cd");
    const [entry] = suggestionEntries(editor.state.doc);
    expect(entry).toMatchObject({ editType: "insert", editAuthor: "You", text: "cd" });
    expect(entry.editId).toMatch(/^edit-\d+-[0-9a-z]+$/);
    expect(editor.getHTML()).toBe(`<p>ab<span data-edit-id="${entry.editId}" data-edit-type="insert" data-edit-author="You" class="suggested-insert">cd</span></p>`);
  });

  it("leaves edits ordinary once switched off", () => {
    const editor = editorWith("ab|cd", true);
    type(editor, "X");
    editor.commands.setSuggesting(false);
    expect(suggestingKey.getState(editor.state)).toBe(false);
    press(editor, "Backspace");
    press(editor, "Backspace");
    type(editor, "Y");
    expect(shown(editor)).toBe("aY|cd");
  });

  it("follows the tab's suggesting mode in the document store", () => {
    useDocumentStore.setState(useDocumentStore.getInitialState(), true);
    useDocumentStore.setState({ tabs: [{ id: "t" } as DocumentTab] });
    const editor = editorWith("ab|", false);
    renderHook(() => useSuggestingMode(editor, "t"));
    act(() => useDocumentStore.getState().toggleSuggestingMode("t"));
    type(editor, "c");
    act(() => useDocumentStore.getState().toggleSuggestingMode("t"));
    select(editor, 0);
    type(editor, "d");
    expect(shown(editor)).toBe("d|ab[+1:c]");
  });

  it("takes another author's suggestions as text: deleting one strikes it as the user's own", () => {
    const editor = editorWith("a|", false);
    const withAnn = (html: string, from: number, to: number) => {
      editor.commands.setSuggesting(false);
      editor.commands.setContent(`<p>a<span data-edit-id="ann" data-edit-author="Ann"${html}>bc</span>d</p>`);
      select(editor, from, to);
      editor.commands.setSuggesting(true);
    };
    withAnn("", 1, 3);
    type(editor, "X");
    expect(shown(editor)).toBe("a[-1:bc][+2:X]|d");
    withAnn(' data-edit-type="delete"', 0, 4);
    press(editor, "Backspace");
    // The pending deletion keeps its author; the rest becomes the user's.
    expect(shown(editor)).toBe("[-1:a][-2@Ann:bc][-1:d]|");
  });
});

describe("in a shared session", () => {
  // Two editors on one shared document, in suggesting mode; their updates travel when `deliver` is called.
  async function pair(html: string) {
    const [a, b] = [0, 1].map(() => {
      const editor = new Editor({ extensions: richExtensions(""), content: html });
      editors.push(editor);
      return editor;
    });
    const sessions = (await Promise.all([sessionDocument(a, true), sessionDocument(b, false)])).map((session) => session!);
    const docs = sessions.map((session) => session.doc);
    const queues: Uint8Array[][] = [[], []];
    docs.forEach((doc, i) => doc.on("update", (update: Uint8Array, origin: unknown) => origin !== "peer" && queues[i].push(update)));
    const deliver = () => queues.forEach((queue, i) => queue.splice(0).forEach((update) => Y.applyUpdate(docs[1 - i], update, "peer")));
    Y.applyUpdate(docs[1], Y.encodeStateAsUpdate(docs[0]), "peer");
    bindEditor(a, sessions[0]);
    bindEditor(b, sessions[1]);
    await vi.waitFor(() => expect(b.getText()).toBe(a.getText()));
    a.commands.setSuggesting(true);
    b.commands.setSuggesting(true);
    return { a, b, deliver };
  }

  // The panel's list is built before the other's typing arrives, so its positions are stale when
  // its button is clicked; the edit's id still finds every piece, the one just typed into it too.
  it.each([
    ["Accept", "[+1:Oh, ]Keep newer [-2@Ann:this] text"],
    ["Reject", "[+1:Oh, ]Keep [-2@Ann:this] text"],
  ])("%s while the other types into the edit changes only the pieces that carry its id", async (button, expected) => {
    const { a, b, deliver } = await pair('<p>Keep <span data-edit-id="ann" data-edit-type="delete" data-edit-author="Ann">this</span> text</p>');
    a.commands.setTextSelection(5);
    type(a, " new");
    deliver();
    await vi.waitFor(() => expect(shown(b, false)).toBe("Keep[+1: new] [-2@Ann:this] text"));
    const [edit] = suggestionEntries(b.state.doc);
    render(<SuggestedEditsPanel editor={b} />);

    type(a, "er");
    a.commands.setTextSelection(1);
    type(a, "Oh, ");
    deliver();
    await vi.waitFor(() => expect(b.getText()).toBe(a.getText()));
    const card = document.querySelector(`.tl-suggestion-card[data-edit-id="${edit.editId}"]`)!;
    fireEvent.click(within(card as HTMLElement).getByText(button));
    deliver();
    await vi.waitFor(() => expect(shown(a, false)).toBe(shown(b, false)));
    expect(shown(b, false)).toBe(expected);
  });
});
