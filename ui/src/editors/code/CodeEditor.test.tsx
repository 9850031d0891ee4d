import { act, cleanup, render, waitFor } from "@testing-library/react";
import { EditorView } from "@codemirror/view";
import { Editor } from "@tiptap/core";
import CodeBlock from "@tiptap/extension-code-block";
import Document from "@tiptap/extension-document";
import { closeHistory } from "@tiptap/pm/history";
import StarterKit from "@tiptap/starter-kit";
import { afterEach, describe, expect, it, vi } from "vitest";
import { giveRangesBoxes } from "../../test/rangeBoxes";
import { makeFileTab, writePendingText, type FileTab } from "../../workspace";
import { replaceAll } from "../find/replaceAll";
import { replaceMatches, searchDocument } from "../find/searchDocument";
import { codeDocument } from "./codeExtensions";
import { detectCodeLanguage, languageFromExtension } from "./codeLanguage";
import { pickLanguage } from "./pickLanguage";
import { CodeEditor } from "./CodeEditor";
import type { EditorHandle } from "../editorHandle";

afterEach(cleanup);

function mount(tab: FileTab) {
  const handle: { current: EditorHandle | null } = { current: null };
  const onHandle = (next: EditorHandle | null) => {
    handle.current = next;
  };
  const calls = { edited: vi.fn(), content: vi.fn(), caret: vi.fn(), outline: vi.fn() };
  const props = { active: true, onEdited: calls.edited, onContentChange: calls.content, onCaretChange: calls.caret, onOutlineChange: calls.outline, onHandle };
  const view = render(<CodeEditor tab={tab} {...props} />);
  const rerender = (next: FileTab) => view.rerender(<CodeEditor tab={next} {...props} />);
  return { handle, calls, rerender, container: view.container };
}

const ready = async (handle: { current: EditorHandle | null }) => {
  await waitFor(() => expect(handle.current?.getEditor()).toBeTruthy());
  return handle.current!.getEditor()!;
};

describe("CodeEditor", () => {
  it("keeps the text exactly, leading line feeds and line endings included", async () => {
    const tab = makeFileTab("/w/a.py", "\r\n\r\nimport os\r\nprint(1)\r\n", 0, { lineEnding: "CRLF" });
    const { handle, calls } = mount(tab);
    const editor = await ready(handle);
    expect(editor.state.doc.firstChild!.attrs.language).toBe("python");
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size - 1, "x");
    });
    expect(calls.edited).toHaveBeenLastCalledWith("/w/a.py");
    // The text follows when typing pauses, or at once when something asks for it.
    expect(calls.content).not.toHaveBeenCalled();
    act(() => writePendingText(tab.id));
    expect(calls.content).toHaveBeenLastCalledWith("/w/a.py", "\r\n\r\nimport os\r\nprint(1)\r\nx");
    // The guess after the edit: a line starting with "import" reads as script.
    expect(editor.state.doc.firstChild!.attrs.language).toBe("javascript");
    expect(calls.outline).toHaveBeenLastCalledWith("/w/a.py", []);
  });

  it("gives the guess back after the picker's choice at the next edit, and undo skips guesses", async () => {
    const { handle } = mount(makeFileTab("/w/q.txt", "SELECT 1", 0, { lineEnding: "LF" }));
    const editor = await ready(handle);
    act(() => {
      pickLanguage(editor, "rust");
    });
    expect(editor.state.doc.firstChild!.attrs.language).toBe("rust");
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size - 1, ";");
    });
    expect(editor.state.doc.firstChild!.attrs.language).toBe("sql");
    act(() => {
      handle.current!.undo();
    });
    expect(editor.state.doc.firstChild!.textContent).toBe("SELECT 1");
  });

  it("follows a change of the tab's text made elsewhere without sending it back", async () => {
    const tab = makeFileTab("/w/s.sh", "echo 1", 0, { lineEnding: "LF" });
    const { handle, calls, rerender } = mount(tab);
    const editor = await ready(handle);
    rerender({ ...tab, content: "\nconst a = 1" });
    expect(editor.state.doc.firstChild!.textContent).toBe("\nconst a = 1");
    expect(editor.state.doc.firstChild!.attrs.language).toBe("javascript");
    expect(calls.content).not.toHaveBeenCalled();
  });

  it("clamps caret positions to the document", async () => {
    const { handle } = mount(makeFileTab("/w/e.go", "", 0, { lineEnding: "LF" }));
    const editor = await ready(handle);
    act(() => handle.current!.setCaret(999));
    expect(editor.state.selection.anchor).toBe(1);
    expect(editor.state.doc.firstChild!.textContent).toBe("");
  });

  it("shows the saved state", async () => {
    const tab = makeFileTab("/w/a.ts", "let a", 0, { lineEnding: "LF" });
    const { container, rerender, handle } = mount(tab);
    await ready(handle);
    expect(container.textContent).toContain("Saved locally");
    rerender({ ...tab, dirty: true });
    expect(container.textContent).toContain("Unsaved changes");
  });
});

// The same edits made in the code editor, through its line view as typing would, and in a plain
// editor of the same one code block with no line view: the text, the language guessed, find and
// undo come out the same.
describe("CodeEditor beside a plain single-block editor", () => {
  const FILE = Array.from({ length: 300 }, (_, i) =>
    i % 25 === 0 ? "" : i % 7 === 0 ? `// note ${i}: the value stays` : `const value${i} = compute(${i}) + 1;`,
  ).join("\n") + "\n";
  const lineStart = (text: string, line: number) => text.split("\n").slice(0, line).join("\n").length + 1;
  const EDITS: [string, (text: string) => [number, number, string]][] = [
    ["a letter at a line's start", (t) => [lineStart(t, 150), lineStart(t, 150), "x"]],
    ["a line break inside a line", (t) => [lineStart(t, 10) + 5, lineStart(t, 10) + 5, "\n"]],
    ["two lines joined", (t) => [lineStart(t, 21) - 1, lineStart(t, 21), ""]],
    ["three lines replaced by one", (t) => [lineStart(t, 30), lineStart(t, 33), "let z = 2;\n"]],
    ["lines pasted at the start", () => [0, 0, "import os\nprint(1)\n"]],
    ["the first hundred lines deleted", (t) => [0, lineStart(t, 100), ""]],
    ["a tag typed at the end", (t) => [t.length, t.length, "<div>"]],
    ["a tag typed at the start", () => [0, 0, "<b>"]],
    ["everything deleted", (t) => [0, t.length, ""]],
  ];
  const PATH = "/w/tool.py";

  function plainEditor(text: string) {
    return new Editor({
      element: document.createElement("div"),
      extensions: [
        StarterKit.configure({ codeBlock: false, link: false, underline: false, document: false }),
        Document.extend({ content: "codeBlock" }),
        CodeBlock,
      ],
      content: codeDocument(text, languageFromExtension(PATH)),
    });
  }
  const textOf = (editor: Editor) => editor.state.doc.firstChild!.textContent;
  const closeGroup = (editor: Editor) => editor.view.dispatch(closeHistory(editor.state.tr));
  const finds = (editor: Editor) => ["value", "note 1"].map((query) => searchDocument(editor, query, { caseSensitive: false, wholeWord: false }));

  it("gives the same text, language, matches and undo steps", async () => {
    const tab = makeFileTab(PATH, FILE.replace(/\n/g, "\r\n"), 0, { lineEnding: "CRLF" });
    const { handle, calls, container } = mount(tab);
    const editor = await ready(handle);
    const lines = EditorView.findFromDOM(container.querySelector(".cm-editor") as HTMLElement)!;
    const plain = plainEditor(FILE);
    const same = () => {
      const text = textOf(plain);
      expect(textOf(editor)).toBe(text);
      expect(lines.state.doc.toString()).toBe(text);
      expect(editor.state.doc.firstChild!.attrs.language).toBe(detectCodeLanguage(text, PATH));
      expect(finds(editor)).toEqual(finds(plain));
    };
    for (const [name, edit] of EDITS) {
      const [from, to, insert] = edit(textOf(plain));
      act(() => lines.dispatch({ changes: { from, to, insert } }));
      plain.view.dispatch(insert === "" ? plain.state.tr.delete(from + 1, to + 1) : plain.state.tr.insertText(insert, from + 1, to + 1));
      // The document takes the view's edit once its frame is drawn.
      await waitFor(() => expect(textOf(editor), name).toBe(textOf(plain)));
      closeGroup(editor);
      closeGroup(plain);
      same();
      act(() => writePendingText(tab.id));
      expect(calls.content).toHaveBeenLastCalledWith(PATH, textOf(plain).replace(/\n/g, "\r\n"));
    }
    for (let step = 0; step < EDITS.length; step++) {
      act(() => handle.current!.undo());
      plain.commands.undo();
      same();
    }
    expect(textOf(editor)).toBe(FILE);
    // Every match replaced at once, as the find bar's "All" does, shows in the line view.
    act(() => editor.view.dispatch(replaceAll(editor.state, finds(editor)[0], "v")));
    plain.view.dispatch(replaceMatches(plain.state.tr, finds(plain)[0], "v"));
    same();
    plain.destroy();
  });

  // Deleting a whole selected text makes the block anew, its language the default, which goes to
  // the line view while the deletion is still passing to the document.
  it("keeps the line view and the document together after everything is selected and cut, and undone", async () => {
    giveRangesBoxes();
    const { handle } = mount(makeFileTab("/w/tool.js", FILE, 0, { lineEnding: "LF" }));
    const editor = await ready(handle);
    const lines = EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement)!;
    lines.focus();
    act(() => lines.dispatch({ selection: { anchor: 0, head: FILE.length } }));
    await waitFor(() => expect(editor.state.selection.to).toBe(FILE.length + 1));
    act(() => lines.dispatch({ changes: { from: 0, to: FILE.length }, userEvent: "delete.cut" }));
    await waitFor(() => expect(textOf(editor)).toBe(""));
    expect(lines.state.doc.toString()).toBe("");
    act(() => handle.current!.undo());
    expect(lines.state.doc.toString()).toBe(FILE);
    act(() => lines.dispatch({ changes: { from: 0, insert: "x" } }));
    await waitFor(() => expect(textOf(editor)).toBe("x" + FILE));
    expect(lines.state.doc.toString()).toBe("x" + FILE);
  });

  it("keeps typing not yet in the document when the document changes, and hands it over at once when read or a shortcut comes", async () => {
    const tab = makeFileTab(PATH, FILE, 0, { lineEnding: "LF" });
    const { handle, calls } = mount(tab);
    const editor = await ready(handle);
    const lines = EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement)!;
    // Whatever reads the tab's text gets the typing at once.
    act(() => lines.dispatch({ changes: { from: 0, insert: "#" } }));
    act(() => writePendingText(tab.id));
    expect(calls.content).toHaveBeenLastCalledWith(PATH, "#" + FILE);
    act(() => lines.dispatch({ changes: { from: 0, to: 1 } }));
    await waitFor(() => expect(textOf(editor)).toBe(FILE));
    const plain = plainEditor(FILE);
    const at = lineStart(FILE, 40);
    act(() => lines.dispatch({ changes: { from: at, insert: "typed " }, selection: { anchor: at + 6 } }));
    expect(textOf(editor)).toBe(FILE);
    // A replacement made on the document as it was: both edits stay, the caret after the typing.
    act(() => editor.view.dispatch(replaceMatches(editor.state.tr, finds(editor)[0], "v")));
    plain.view.dispatch(replaceMatches(plain.state.tr, finds(plain)[0], "v"));
    plain.view.dispatch(plain.state.tr.insertText("typed ", plain.state.doc.resolve(1).pos + lines.state.selection.main.head - 6));
    expect(lines.state.doc.toString()).toBe(textOf(plain));
    await waitFor(() => expect(textOf(editor)).toBe(textOf(plain)));
    expect(editor.state.selection.anchor - 1).toBe(lines.state.selection.main.head);
    // Undo's key: the document has the typing before the key acts on it.
    act(() => lines.dispatch({ changes: { from: 0, insert: "x" } }));
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "z", ctrlKey: true }));
    });
    expect(textOf(editor)).toBe(lines.state.doc.toString());
    plain.destroy();
  });
});
