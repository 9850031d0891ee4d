import type { Editor } from "@tiptap/core";
import { act, cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { makeFileTab, useWorkspaceStore, writePendingTexts } from "../../workspace";
import { RichTab, shown } from "../../test/richTab";
import { replyToComment } from "./comments";


const PATH = "/w/c.tgd";
const record = () => useDocumentStore.getState().tabs.find((tab) => tab.id === PATH);

async function show(text: string) {
  if (!useWorkspaceStore.getState().tabs.some((tab) => tab.id === PATH)) {
    useWorkspaceStore.setState({ tabs: [makeFileTab(PATH, text, 0, { lineEnding: "LF" })], activeTabId: PATH });
  }
  const view = render(<RichTab id={PATH} />);
  await waitFor(() => expect(record()?.comments).toBeDefined());
  return { view, editor: shown.handle!.getEditor() as Editor };
}

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
  shown.handle = null;
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it("a comment's record, its replies too, comes back from its mark when the tab is shown again, and when its file is opened anew", async () => {
  const file = JSON.stringify({ docMode: "note", content: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "one two" }] }] } });
  const first = await show(file);
  expect(record()!.comments).toEqual([]);
  vi.spyOn(window, "prompt").mockReturnValue("Say more");
  act(() => {
    first.editor.commands.setTextSelection({ from: 5, to: 8 });
    window.dispatchEvent(new CustomEvent("tindravel:add-comment"));
  });
  act(() => {
    replyToComment(first.editor, PATH, record()!.comments![0].id, "Agreed");
  });
  const [added] = record()!.comments!;
  expect(added).toMatchObject({ text: "Say more", author: "Author", range: { from: 5, to: 8 }, replies: [{ text: "Agreed", author: "Author" }] });
  writePendingTexts();
  first.view.unmount();
  expect(record()).toBeUndefined();

  // Shown again: the same file tab, whose text now holds the mark.
  const again = await show(file);
  expect(record()!.comments).toEqual([added]);
  again.view.unmount();

  // Opened anew from the saved text.
  const saved = useWorkspaceStore.getState().tabs[0].content;
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  const reopened = await show(saved);
  expect(record()!.comments).toEqual([added]);
  expect(reopened.editor.getHTML()).toContain(`<span data-comment-id="${added.id}" data-comment-text="Say more"`);
});

it("a record the tab came with keeps what its comments hold besides, for comments whose marks remain", async () => {
  const marked = { type: "text", text: "two", marks: [{ type: "commentMark", attrs: { commentId: "c1", text: "Why?", author: "Author", createdAt: 7 } }] };
  const file = JSON.stringify({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "one " }, marked] }] });
  useDocumentStore.setState({
    tabs: [{ id: PATH, comments: [{ id: "gone", text: "Old" }, { id: "c1", resolved: true, replies: [{ id: "r1" }] }] } as DocumentTab],
  });
  await show(file);
  expect(record()!.comments).toEqual([
    { id: "c1", text: "Why?", author: "Author", createdAt: 7, resolved: true, replies: [{ id: "r1" }], range: { from: 5, to: 8 } },
  ]);
});
