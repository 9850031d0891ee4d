import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { giveRangesBoxes } from "../../test/rangeBoxes";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { listenToWindowEvents } from "../rich/windowEvents";
import { changesMark } from "./markChanges";
import { ReviewPanels } from "./ReviewPanels";

giveRangesBoxes();

let editor: Editor;
let stopEvents: () => void;

const NOW = Date.now();
const comment = (id: string, text: string, inner: string, extra = "") =>
  `<span data-comment-id="${id}" data-comment-text="${text}" data-comment-author="Ann" data-comment-created-at="${NOW - 5 * 60_000}"${extra}>${inner}</span>`;

function show(html: string, records: DocumentTab["comments"] = []) {
  editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  stopEvents = listenToWindowEvents(editor, "t");
  useDocumentStore.setState({ showCommentsSidebar: true, tabs: [{ id: "t", comments: records } as DocumentTab] });
  render(<ReviewPanels editor={editor} tabId="t" />);
  return screen.getByRole("complementary", { name: "Comments" });
}

const cardIds = (sidebar: HTMLElement) => [...sidebar.querySelectorAll("[data-comment-card]")].map((card) => card.getAttribute("data-comment-card"));
const card = (sidebar: HTMLElement, id: string) => sidebar.querySelector<HTMLElement>(`[data-comment-card="${id}"]`)!;
const commentMarks = () => {
  const found: Record<string, unknown>[] = [];
  editor.state.doc.descendants((node) => {
    node.marks.filter((mark) => mark.type.name === "commentMark").forEach((mark) => found.push({ on: node.text, ...mark.attrs }));
  });
  return found;
};

beforeEach(() => useDocumentStore.setState(useDocumentStore.getInitialState(), true));
afterEach(() => {
  cleanup();
  stopEvents();
  editor.destroy();
  vi.restoreAllMocks();
});

describe("comments sidebar", () => {
  it("lists one card per comment in document order, with its quote, text, author and time; an empty one says how to add one", async () => {
    const long = "q".repeat(81);
    const sidebar = show(`<p>${comment("late", "Second", "beta")} and ${comment("early", "First", "alpha")}</p><p>${comment("late", "Second", "gamma")} ${comment("last", "Third", long)}</p>`);
    expect(cardIds(sidebar)).toEqual(["late", "early", "last"]);
    expect(within(sidebar).getByText("3")).toBeTruthy();
    // The pieces of one comment are one card quoting them together.
    expect(card(sidebar, "late").textContent).toBe("betagammaAnn5m agoSecondReplyResolveDelete");
    expect(card(sidebar, "last").querySelector("blockquote")!.textContent).toBe(`${"q".repeat(80)}...`);

    fireEvent.click(within(sidebar).getByRole("button", { name: "Close" }));
    expect(useDocumentStore.getState().showCommentsSidebar).toBe(false);
    expect(screen.queryByRole("complementary")).toBeNull();
    cleanup();
    editor.destroy();
    stopEvents();
    expect(show("<p>plain</p>").textContent).toContain("No comments yet.");
  });

  it("shows comment and reply text as text, never as markup", () => {
    const markup = "&lt;img src=x onerror=&quot;window.hit=1&quot;&gt;";
    const replies = ` data-comment-replies="[{&quot;id&quot;:&quot;r1&quot;,&quot;text&quot;:&quot;&lt;b&gt;bold&lt;/b&gt;&quot;,&quot;author&quot;:&quot;Bob&quot;}]"`;
    const sidebar = show(`<p>${comment("c1", markup, "word", replies)}</p>`);
    expect(sidebar.querySelector(".tl-comment-text")!.textContent).toBe('<img src=x onerror="window.hit=1">');
    expect(sidebar.querySelector(".tl-comment-reply")!.textContent).toBe("Bob<b>bold</b>");
    expect(sidebar.querySelectorAll("img, b")).toHaveLength(0);
  });

  it("a card's click shows its text in the editor; a highlight's click or a new comment focuses its card", async () => {
    const sidebar = show(`<p>one ${comment("c1", "First", "two")} ${comment("c2", "Second", "three")}</p>`);
    fireEvent.click(card(sidebar, "c2").querySelector("p")!);
    expect(useDocumentStore.getState().focusedCommentId).toBe("c2");
    expect(editor.state.selection.from).toBe(9);
    expect(card(sidebar, "c2").getAttribute("aria-current")).toBe("true");
    expect(card(sidebar, "c1").getAttribute("aria-current")).toBeNull();

    vi.spyOn(window, "prompt").mockReturnValue("Third");
    act(() => {
      editor.commands.setTextSelection({ from: 1, to: 4 });
      window.dispatchEvent(new CustomEvent("tindravel:add-comment"));
    });
    const added = useDocumentStore.getState().focusedCommentId!;
    await waitFor(() => expect(cardIds(sidebar)).toEqual([added, "c1", "c2"]));
    expect(card(sidebar, added).getAttribute("aria-current")).toBe("true");
  });

  it("Reply adds the reply to the card, the comment's marks and the tab's record; a blank one adds nothing", () => {
    const sidebar = show(`<p>${comment("c1", "First", "one <strong>two</strong>")}</p>`, [{ id: "c1", resolved: false }]);
    const reply = (text: string, how: "Send" | "Enter") => {
      fireEvent.click(within(card(sidebar, "c1")).getByRole("button", { name: "Reply" }));
      const box = within(card(sidebar, "c1")).getByRole("textbox", { name: "Reply" });
      fireEvent.change(box, { target: { value: text } });
      if (how === "Send") fireEvent.click(within(card(sidebar, "c1")).getByRole("button", { name: "Send" }));
      else fireEvent.keyDown(box, { key: "Enter" });
    };
    reply("   ", "Send");
    expect(commentMarks()[0].replies).toBeNull();
    fireEvent.click(within(card(sidebar, "c1")).getByRole("button", { name: "Cancel" }));

    reply("  Agreed  ", "Send");
    reply("Done", "Enter");
    expect([...card(sidebar, "c1").querySelectorAll(".tl-comment-reply")].map((item) => item.textContent)).toEqual(["AuthorJust nowAgreed", "AuthorJust nowDone"]);
    const [first, second] = commentMarks();
    expect(first.replies).toEqual([expect.objectContaining({ text: "Agreed", author: "Author" }), expect.objectContaining({ text: "Done" })]);
    expect(second.replies).toEqual(first.replies);
    expect(useDocumentStore.getState().tabs[0].comments![0].replies).toEqual(first.replies);
    expect((first.replies as { id: string }[])[0].id).toMatch(/^reply-\d+-[0-9a-z]{6}$/);
  });

  it("Resolve folds the card to one line with Reopen, also for a comment that came without a record; Delete removes the comment", () => {
    const sidebar = show(`<p>${comment("c1", "First", "one")} ${comment("c2", "Second", "two")}</p>`, [{ id: "c1", resolved: false }]);
    for (const id of ["c1", "c2"]) fireEvent.click(within(card(sidebar, id)).getByRole("button", { name: "Resolve" }));
    expect(within(card(sidebar, "c1")).getAllByRole("button").map((button) => button.textContent)).toEqual(["Reopen"]);
    expect(card(sidebar, "c2").textContent).toBe("twoReopen");
    expect(useDocumentStore.getState().tabs[0].comments).toMatchObject([{ id: "c1", resolved: true }, { id: "c2", resolved: true }]);
    fireEvent.click(within(card(sidebar, "c2")).getByRole("button", { name: "Reopen" }));
    expect(card(sidebar, "c2").textContent).toContain("Second");

    fireEvent.click(within(card(sidebar, "c2")).getByRole("button", { name: "Delete" }));
    expect(cardIds(sidebar)).toEqual(["c1"]);
    expect(commentMarks().map((mark) => mark.commentId)).toEqual(["c1"]);
    expect(editor.state.doc.textContent).toBe("one two");
    expect(useDocumentStore.getState().tabs[0].comments!.map((record) => record.id)).toEqual(["c1"]);
  });
});

describe("which edits touch comments", () => {
  // "ab" is commented in "xx ab yy".
  const html = `<p>xx ${comment("c", "Note", "ab")} yy</p>`;
  it.each([
    ["typing away from the comment", false, (e: Editor) => e.chain().setTextSelection(1).insertContent("k").run()],
    ["typing at the comment's end, which joins it", true, (e: Editor) => e.chain().setTextSelection(6).insertContent("k").run()],
    ["deleting inside the comment", true, (e: Editor) => e.commands.deleteRange({ from: 4, to: 5 })],
    ["deleting beside the comment", false, (e: Editor) => e.commands.deleteRange({ from: 7, to: 9 })],
    ["bold over the commented text", false, (e: Editor) => e.chain().setTextSelection({ from: 4, to: 6 }).setBold().run()],
    ["a new comment", true, (e: Editor) => e.chain().setTextSelection({ from: 1, to: 3 }).setCommentMark("d").run()],
    ["removing the comment", true, (e: Editor) => e.commands.unsetCommentMark("c")],
    ["the commented paragraph made a heading", false, (e: Editor) => e.chain().setTextSelection({ from: 2, to: 5 }).toggleHeading({ level: 1 }).run()],
    ["a new paragraph inside the comment", false, (e: Editor) => e.chain().setTextSelection(5).splitBlock().run()],
    ["wrapping the paragraph in a list", false, (e: Editor) => e.chain().setTextSelection(2).toggleBulletList().run()],
    ["the whole document replaced", true, (e: Editor) => e.commands.setContent("<p>new</p>")],
  ])("%s: %s", (_name, touched, edit) => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
    stopEvents = () => {};
    const seen: boolean[] = [];
    editor.on("transaction", ({ transaction }) => transaction.docChanged && seen.push(changesMark(transaction, "commentMark")));
    edit(editor);
    expect(seen).toEqual([touched]);
  });
});
