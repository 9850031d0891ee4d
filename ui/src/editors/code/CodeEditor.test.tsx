import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { makeFileTab, type FileTab } from "../../workspace";
import { pickLanguage } from "./pickLanguage";
import { CodeEditor } from "./CodeEditor";
import type { EditorHandle } from "../editorHandle";

afterEach(cleanup);

function mount(tab: FileTab) {
  const handle: { current: EditorHandle | null } = { current: null };
  const onHandle = (next: EditorHandle | null) => {
    handle.current = next;
  };
  const calls = { content: vi.fn(), caret: vi.fn(), outline: vi.fn() };
  const props = { active: true, onContentChange: calls.content, onCaretChange: calls.caret, onOutlineChange: calls.outline, onHandle };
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
