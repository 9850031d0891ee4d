import { Editor } from "@tiptap/core";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { listenToWindowEvents } from "../rich/windowEvents";
import { commentsFromMarks, preview, relativeTime, suggestionEntries, trackedChanges } from "./reviewLists";

const editors: Editor[] = [];
afterEach(() => {
  editors.splice(0).forEach((editor) => editor.destroy());
  vi.restoreAllMocks();
});

function makeEditor(html: string) {
  const element = document.createElement("div");
  document.body.append(element);
  const editor = new Editor({ element, extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor;
}

const marksNamed = (editor: Editor, name: string) => {
  const found: Record<string, unknown>[] = [];
  editor.state.doc.descendants((node) => {
    node.marks.filter((mark) => mark.type.name === name).forEach((mark) => found.push({ on: node.text, ...mark.attrs }));
  });
  return found;
};

const suggestion = (id: string, type: string | null, author: string | null, inner: string) =>
  `<span data-edit-id="${id}"${type === null ? "" : ` data-edit-type="${type}"`}${author === null ? "" : ` data-edit-author="${author}"`}>${inner}</span>`;

describe("marks read from and written to HTML", () => {
  it.each([
    [
      "a suggestion without type or author",
      suggestion("e1", null, null, "x"),
      { editId: "e1", editType: "insert", editAuthor: "You" },
      '<span data-edit-id="e1" data-edit-type="insert" data-edit-author="You" class="suggested-insert">x</span>',
    ],
    [
      "empty type and author",
      suggestion("e2", "", "", "x"),
      { editId: "e2", editType: "insert", editAuthor: "You" },
      '<span data-edit-id="e2" data-edit-type="insert" data-edit-author="You" class="suggested-insert">x</span>',
    ],
    [
      "a deletion by another author",
      suggestion("e3", "delete", "Ann", "x"),
      { editId: "e3", editType: "delete", editAuthor: "Ann" },
      '<span data-edit-id="e3" data-edit-type="delete" data-edit-author="Ann" class="suggested-delete">x</span>',
    ],
    [
      "an older comment with its id only",
      '<span data-comment-id="c1">x</span>',
      { commentId: "c1", text: null, author: null, createdAt: null, replies: null },
      '<span data-comment-id="c1" class="comment-highlight" style="background-color: rgba(250, 204, 21, 0.35); border-bottom: 2px solid rgb(250, 204, 21); cursor: pointer;">x</span>',
    ],
    [
      "a comment with its record",
      '<span data-comment-id="c2" data-comment-text="Why &quot;so&quot;?" data-comment-author="Author" data-comment-created-at="1700000000000">x</span>',
      { commentId: "c2", text: 'Why "so"?', author: "Author", createdAt: 1700000000000, replies: null },
      '<span data-comment-id="c2" data-comment-text="Why &quot;so&quot;?" data-comment-author="Author" data-comment-created-at="1700000000000" class="comment-highlight"',
    ],
    [
      "a comment with replies, the ill-formed ones dropped",
      `<span data-comment-id="c3" data-comment-replies='[{"id":"r1","text":"Yes","author":"Bob","createdAt":5},{"id":2,"text":"bad"},"odd",{"id":"r3","text":"Who?","author":""}]'>x</span>`,
      { commentId: "c3", text: null, author: null, createdAt: null, replies: [{ id: "r1", text: "Yes", author: "Bob", createdAt: 5 }, { id: "r3", text: "Who?", author: "Author" }] },
      '<span data-comment-id="c3" data-comment-replies="[{&quot;id&quot;:&quot;r1&quot;,&quot;text&quot;:&quot;Yes&quot;,&quot;author&quot;:&quot;Bob&quot;,&quot;createdAt&quot;:5},{&quot;id&quot;:&quot;r3&quot;,&quot;text&quot;:&quot;Who?&quot;,&quot;author&quot;:&quot;Author&quot;}]" class="comment-highlight"',
    ],
    [
      "replies that are not JSON",
      '<span data-comment-id="c4" data-comment-replies="[oops">x</span>',
      { commentId: "c4", text: null, author: null, createdAt: null, replies: null },
      '<span data-comment-id="c4" class="comment-highlight"',
    ],
  ])("%s", (_name, html, attrs, written) => {
    const editor = makeEditor(`<p>${html}</p>`);
    const name = "commentId" in attrs ? "commentMark" : "suggestedEditMark";
    expect(marksNamed(editor, name)).toEqual([{ on: "x", ...attrs }]);
    expect(editor.getHTML()).toContain(written);
  });
});

describe("accepting and rejecting a suggestion", () => {
  it.each([
    ["accept", "insert", "You", "aXYb"],
    ["accept", "insert", "Ann", "aXYb"],
    ["accept", "delete", "You", "ab"],
    ["accept", "delete", "Ann", "ab"],
    ["reject", "insert", "You", "ab"],
    ["reject", "insert", "Ann", "ab"],
    ["reject", "delete", "You", "aXYb"],
    ["reject", "delete", "Ann", "aXYb"],
  ])("%s a %s by %s", (outcome, type, author, remaining) => {
    const editor = makeEditor(`<p>a${suggestion("e", type, author, "XY")}b</p>`);
    const done = outcome === "accept" ? editor.commands.acceptSuggestedEdit("e") : editor.commands.rejectSuggestedEdit("e");
    expect(done).toBe(true);
    expect(editor.state.doc.textContent).toBe(remaining);
    expect(marksNamed(editor, "suggestedEditMark")).toEqual([]);
  });

  it("lists an id split by bold text as one entry and one change, and acts on every piece", () => {
    const html = `<p>a${suggestion("s", "delete", "Ann", "one <strong>two</strong> three")}b${suggestion("t", "insert", null, "new")}</p>`;
    const editor = makeEditor(html);
    expect(suggestionEntries(editor.state.doc)).toEqual([
      { editId: "s", editType: "delete", editAuthor: "Ann", text: "one two three", from: 2, to: 15 },
      { editId: "t", editType: "insert", editAuthor: "You", text: "new", from: 16, to: 19 },
    ]);
    expect(trackedChanges(editor.state.doc, 5)).toEqual([
      { id: "s", type: "delete", author: "Ann", timestamp: 5, contentPreview: "one ", from: 2, to: 6 },
      { id: "t", type: "insert", author: "You", timestamp: 5, contentPreview: "new", from: 16, to: 19 },
    ]);
    expect(editor.commands.acceptSuggestedEdit("s")).toBe(true);
    expect(editor.state.doc.textContent).toBe("abnew");
  });

  it.each([
    ["accept", (editor: Editor) => editor.commands.acceptSuggestedEdit("nope")],
    ["reject", (editor: Editor) => editor.commands.rejectSuggestedEdit("nope")],
    ["unset", (editor: Editor) => editor.commands.unsetSuggestedEdit("nope")],
  ])("%s of an id no text carries fails and changes nothing", (_name, run) => {
    const editor = makeEditor(`<p>a${suggestion("e", "delete", null, "XY")}b</p>`);
    const before = editor.state.doc;
    expect(run(editor)).toBe(false);
    expect(editor.state.doc).toBe(before);
  });

  it("unset keeps the text and drops only that id's mark", () => {
    const editor = makeEditor(`<p>${suggestion("e", "delete", null, "XY")}${suggestion("f", "insert", null, "Z")}</p>`);
    expect(editor.commands.unsetSuggestedEdit("e")).toBe(true);
    expect(editor.state.doc.textContent).toBe("XYZ");
    expect(marksNamed(editor, "suggestedEditMark")).toEqual([{ on: "Z", editId: "f", editType: "insert", editAuthor: "You" }]);
  });
});

describe("comments", () => {
  beforeEach(() => {
    useDocumentStore.setState(useDocumentStore.getInitialState(), true);
    useDocumentStore.setState({ tabs: [{ id: "t" } as DocumentTab] });
  });

  it("a comment inside an earlier one takes that part; the earlier keeps the rest and its own text", () => {
    const editor = makeEditor("<p>abcdefgh</p>");
    editor.chain().setTextSelection({ from: 2, to: 8 }).setCommentMark("c1", { text: "outer", author: "Author", createdAt: 1 }).run();
    editor.chain().setTextSelection({ from: 4, to: 6 }).setCommentMark("c2").run();
    const outer = { commentId: "c1", text: "outer", author: "Author", createdAt: 1, replies: null };
    expect(marksNamed(editor, "commentMark")).toEqual([
      { on: "bc", ...outer },
      { on: "de", commentId: "c2", text: null, author: null, createdAt: null, replies: null },
      { on: "fg", ...outer },
    ]);
    expect(commentsFromMarks(editor.state.doc)).toEqual([
      { id: "c1", text: "outer", author: "Author", createdAt: 1, resolved: false, range: { from: 2, to: 8 } },
    ]);
  });

  it.each([
    ["a blank answer", "   ", 1],
    ["a cancelled prompt", null, 1],
    ["an empty selection", "Fine", 0],
  ])("adding one with %s changes nothing", (_name, answer, asked) => {
    const editor = makeEditor("<p>hello world</p>");
    editor.commands.setTextSelection(asked ? { from: 1, to: 6 } : 3);
    const prompt = vi.spyOn(window, "prompt").mockReturnValue(answer);
    const stop = listenToWindowEvents(editor, "t");
    window.dispatchEvent(new CustomEvent("tindravel:add-comment"));
    stop();
    expect(prompt).toHaveBeenCalledTimes(asked);
    expect(marksNamed(editor, "commentMark")).toEqual([]);
    expect(useDocumentStore.getState().tabs[0].comments).toBeUndefined();
  });

  it("is added to the selection by the bare add-comment event, then removed and found by events with its id", () => {
    const editor = makeEditor("<p>hello world</p>");
    editor.commands.setTextSelection({ from: 7, to: 12 });
    const prompt = vi.spyOn(window, "prompt").mockReturnValue("  Check this  ");
    const stop = listenToWindowEvents(editor, "t");
    window.dispatchEvent(new CustomEvent("tindravel:add-comment"));
    expect(prompt).toHaveBeenCalledWith("Add a comment:");

    const [comment] = useDocumentStore.getState().tabs[0].comments!;
    expect(comment).toMatchObject({ text: "Check this", author: "Author", resolved: false, range: { from: 7, to: 12 } });
    expect(comment.id).toMatch(new RegExp(`^comment-${comment.createdAt}-[0-9a-z]{6}$`));
    expect(useDocumentStore.getState()).toMatchObject({ focusedCommentId: comment.id, showCommentsSidebar: true });
    expect(marksNamed(editor, "commentMark")).toEqual([
      { on: "world", commentId: comment.id, text: "Check this", author: "Author", createdAt: comment.createdAt, replies: null },
    ]);
    expect(commentsFromMarks(editor.state.doc)).toEqual([comment]);

    editor.commands.setTextSelection(1);
    window.dispatchEvent(new CustomEvent("tindravel:scroll-to-comment", { detail: {} }));
    expect(editor.state.selection.from).toBe(1);
    window.dispatchEvent(new CustomEvent("tindravel:scroll-to-comment", { detail: { commentId: comment.id } }));
    expect(editor.state.selection.from).toBe(7);

    window.dispatchEvent(new CustomEvent("tindravel:remove-comment-mark", { detail: { commentId: "other" } }));
    expect(marksNamed(editor, "commentMark")).toHaveLength(1);
    window.dispatchEvent(new CustomEvent("tindravel:remove-comment-mark", { detail: { commentId: comment.id } }));
    stop();
    expect(marksNamed(editor, "commentMark")).toEqual([]);
    expect(editor.state.doc.textContent).toBe("hello world");
  });
});

describe("what the panels show", () => {
  it.each([
    [80, "a".repeat(80), "a".repeat(80)],
    [80, "a".repeat(81), `${"a".repeat(80)}...`],
    [100, "b".repeat(100), "b".repeat(100)],
    [100, "b".repeat(101), `${"b".repeat(100)}...`],
    [80, `${"é".repeat(79)}😀`, `${"é".repeat(79)}😀`],
  ])("a preview of %i from %s", (limit, text, shown) => {
    expect(preview(text, limit)).toBe(shown);
  });

  const now = Date.UTC(2024, 5, 15, 12, 0, 0);
  it.each([
    ["59 s", 59_000, "Just now"],
    ["60 s", 60_000, "1m ago"],
    ["59 min 59 s", 3_599_000, "59m ago"],
    ["60 min", 3_600_000, "1h ago"],
    ["23 h 59 min", 86_340_000, "23h ago"],
    ["24 h", 86_400_000, new Date(now - 86_400_000).toLocaleString("en-US", { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" })],
  ])("relative time %s ago", (_name, elapsed, shown) => {
    expect(relativeTime(now - elapsed, now, "en-US")).toBe(shown);
  });
});
