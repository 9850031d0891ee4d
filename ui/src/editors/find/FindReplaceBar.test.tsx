import type { Editor } from "@tiptap/core";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useDocumentStore } from "../../documents";
import { makeFileTab, useWorkspaceStore } from "../../workspace";
import { CodeEditor } from "../code/CodeEditor";
import type { EditorHandle } from "../editorHandle";
import { RichTabBridge } from "../rich/RichTabBridge";

const WAIT = { timeout: 15_000 };

// jsdom has no layout: document layout's fitting sees no size changes.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

let handle: EditorHandle | null = null;
const onHandle = (next: EditorHandle | null) => (handle = next);
const noop = () => undefined;

// jsdom measures no text ranges; the editors scroll their selection into view after focusing.
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

// The code editor takes the focus when its tab is shown; the bar is opened on it afterwards.
async function openCode(text: string): Promise<Editor> {
  const tab = { ...makeFileTab("/w/a.txt", text, 0, { lineEnding: "LF" }), kind: "code" as const };
  const props = { onEdited: noop, onContentChange: noop, onCaretChange: noop, onOutlineChange: noop, onFindClose: noop, onHandle };
  const view = render(<CodeEditor tab={tab} active {...props} />);
  await waitFor(() => expect(handle?.getEditor()?.view.dom.contains(document.activeElement)).toBe(true), WAIT);
  view.rerender(<CodeEditor tab={tab} active findOpen {...props} />);
  return handle!.getEditor()!;
}

function Rich({ id }: { id: string }) {
  const tab = useWorkspaceStore((state) => state.tabs.find((candidate) => candidate.id === id));
  return tab ? <RichTabBridge tab={tab} onHandle={onHandle} /> : null;
}

async function openRich(text: string): Promise<Editor> {
  useWorkspaceStore.setState({ tabs: [makeFileTab("/w/n.md", text, 0, { lineEnding: "LF" })], activeTabId: "/w/n.md" });
  useDocumentStore.setState({ showFindReplace: true });
  render(<Rich id="/w/n.md" />);
  await waitFor(() => expect(handle?.getEditor()?.getText()).toBe(text), WAIT);
  return handle!.getEditor()!;
}

const findBox = () => screen.getByPlaceholderText("Find...");
const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));
const counterShows = (text: string) => waitFor(() => expect(document.querySelector(".tl-find-counter")!.textContent).toBe(text), WAIT);
const selected = (editor: Editor) => [editor.state.selection.from, editor.state.selection.to];

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
  handle = null;
});
afterEach(cleanup);

describe("FindReplaceBar", { timeout: 60_000 }, () => {
  it("counts, wraps both ways and keeps the focus in its box", async () => {
    const editor = await openRich("cat cat cat");
    expect(document.activeElement).toBe(findBox());
    fireEvent.change(findBox(), { target: { value: "CAT" } });
    await counterShows("1 of 3");
    expect(selected(editor)).toEqual([1, 4]);
    expect(document.querySelector(".tl-find-current")?.textContent).toBe("cat");
    press("Next (Enter)");
    fireEvent.keyDown(findBox(), { key: "Enter" });
    await counterShows("3 of 3");
    expect(selected(editor)).toEqual([9, 12]);
    fireEvent.keyDown(findBox(), { key: "Enter" });
    await counterShows("1 of 3");
    fireEvent.keyDown(findBox(), { key: "Enter", shiftKey: true });
    await counterShows("3 of 3");
    press("Previous (Shift+Enter)");
    await counterShows("2 of 3");
    expect(document.activeElement).toBe(findBox());
    fireEvent.click(screen.getByTitle("Case sensitive"));
    await counterShows("No matches");
    fireEvent.keyDown(findBox(), { key: "Escape" });
    expect(useDocumentStore.getState().showFindReplace).toBe(false);
    expect(document.querySelector(".tl-find-bar")).toBeNull();
  });

  it.each([
    ["every match of the starting text once", openCode, "aaa", "a", "aa", "All", "aaaaaa"],
    ["overlapping matches from the start", openCode, "aaa", "aa", "b", "All", "ba"],
    ["as text, not markup", openRich, "x y", "x", "a<b", "Replace", "a<b y"],
    ["nothing: deletes", openCode, "cat, cat", "cat", "", "All", ", "],
    ["past a dotted capital I", openRich, "İstanbul cat", "cat", "dog", "Replace", "İstanbul dog"],
  ])("replaces %s", async (_label, open, text, query, replacement, button, expected) => {
    const editor = await open(text);
    fireEvent.change(findBox(), { target: { value: query } });
    await waitFor(() => expect(document.querySelector(".tl-find-counter")!.textContent).toMatch(/^1 of /), WAIT);
    press("Toggle replace");
    fireEvent.change(screen.getByPlaceholderText("Replace..."), { target: { value: replacement } });
    press(button);
    expect(editor.state.doc.textContent).toBe(expected);
    expect(document.activeElement).toBe(findBox());
  });

  it("replaces the current match, then starts again from the first", async () => {
    const editor = await openRich("one two one two");
    fireEvent.change(findBox(), { target: { value: "two" } });
    await counterShows("1 of 2");
    press("Next (Enter)");
    await counterShows("2 of 2");
    press("Toggle replace");
    fireEvent.change(screen.getByPlaceholderText("Replace..."), { target: { value: "2" } });
    press("Replace");
    expect(editor.getText()).toBe("one two one 2");
    await counterShows("1 of 1");
    expect(selected(editor)).toEqual([5, 8]);
  });

  it("steps and replaces in the document as it stands after an edit made outside the bar", async () => {
    const editor = await openRich("one cat");
    fireEvent.change(findBox(), { target: { value: "cat" } });
    await counterShows("1 of 1");
    editor.commands.insertContentAt(1, "cat ");
    press("Next (Enter)");
    expect(selected(editor)).toEqual([9, 12]);
    await counterShows("2 of 2");
    press("Toggle replace");
    fireEvent.change(screen.getByPlaceholderText("Replace..."), { target: { value: "dog" } });
    press("All");
    expect(editor.getText()).toBe("dog one dog");
  });
});
