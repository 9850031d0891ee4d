import { Editor } from "@tiptap/core";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { ReviewPanels } from "./ReviewPanels";

let editor: Editor;

const span = (id: string, type: string, author: string, text: string) =>
  `<span data-edit-id="${id}" data-edit-type="${type}" data-edit-author="${author}">${text}</span>`;

function show(html: string, flags: { panel: boolean; suggesting: boolean }) {
  editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  useDocumentStore.setState({ showSuggestingPanel: flags.panel, tabs: [{ id: "t", suggestingMode: flags.suggesting } as DocumentTab] });
  render(<ReviewPanels editor={editor} tabId="t" />);
}

const panel = (name: string) => screen.getByRole("complementary", { name });
const buttons = (element: HTMLElement) => within(element).queryAllByRole("button").map((button) => button.textContent);

beforeEach(() => useDocumentStore.setState(useDocumentStore.getInitialState(), true));
afterEach(() => {
  cleanup();
  editor.destroy();
});

describe("review panels", () => {
  it("show nothing while their flags are off, and their empty texts when on", () => {
    show("<p>plain</p>", { panel: false, suggesting: false });
    expect(screen.queryAllByRole("complementary")).toEqual([]);
    cleanup();
    show("<p>plain</p>", { panel: true, suggesting: true });
    expect(panel("Suggested Edits").textContent).toContain("No suggestions yet. Enable suggesting mode and edit text to create suggestions.");
    expect(buttons(panel("Suggested Edits"))).toEqual(["×"]);
    expect(panel("Track Changes").textContent).toContain("0 changes");
    expect(panel("Track Changes").textContent).toContain("No changes trackedEdits will appear here as you type");
  });

  it.each([
    ["one author", `<p>${span("a", "insert", "Ann", "one")} ${span("b", "delete", "Ann", "two")}</p>`, [], false, "2 changes", ["A"]],
    ["two authors", `<p>${span("a", "insert", "Ann", "one")} ${span("b", "delete", "bob", "two")}</p>`, ["Accept Ann", "Accept bob"], true, "2 changes", ["A", "B"]],
    ["one change", `<p>${span("a", "insert", "Ann", "one")}</p>`, [], false, "1 change", ["A"]],
  ])("with %s", (_name, html, perAuthor, filtered, count, badges) => {
    show(html, { panel: true, suggesting: true });
    const suggestions = panel("Suggested Edits");
    expect(buttons(suggestions).filter((label) => label?.startsWith("Accept ") && label !== "Accept All")).toEqual(perAuthor);
    const tracking = panel("Track Changes");
    expect(within(tracking).queryByText("Filter by author") !== null).toBe(filtered);
    expect(tracking.textContent).toContain(count);
    expect([...tracking.querySelectorAll("[title]")].filter((el) => el.textContent!.length === 1).map((el) => el.textContent)).toEqual(badges);
  });

  it("accept and reject act on the document, and the per-author button on that author's edits", () => {
    show(`<p>${span("a", "insert", "Ann", "one")} ${span("b", "delete", "Bob", "two")} ${span("c", "insert", "Bob", "six")}</p>`, { panel: true, suggesting: false });
    const suggestions = panel("Suggested Edits");
    expect(suggestions.querySelector('[data-edit-id="b"]')!.textContent).toContain("DELETEBobtwo");
    fireEvent.click(screen.getByTitle("Accept all changes by Bob"));
    expect(editor.state.doc.textContent).toBe("one  six");
    expect([...suggestions.querySelectorAll("[data-edit-id]")].map((card) => card.getAttribute("data-edit-id"))).toEqual(["a"]);
    fireEvent.click(within(suggestions.querySelector<HTMLElement>('[data-edit-id="a"]')!).getByText("Reject"));
    expect(editor.state.doc.textContent).toBe("  six");
    expect(suggestions.textContent).toContain("No suggestions yet.");
  });

  it("track changes filters by author, while Accept All takes every change; its switch turns suggesting off", () => {
    show(`<p>${span("a", "delete", "Ann", "one")} ${span("b", "delete", "Bob", "two")}</p>`, { panel: false, suggesting: true });
    const tracking = panel("Track Changes");
    fireEvent.click(within(tracking).getByText("Filter by author"));
    fireEvent.click(within(tracking).getByRole("menuitem", { name: "Bob" }));
    expect([...tracking.querySelectorAll("[data-edit-id]")].map((row) => row.getAttribute("data-edit-id"))).toEqual(["b"]);
    fireEvent.click(within(tracking).getByText("Accept All"));
    expect(editor.state.doc.textContent).toBe(" ");
    expect(tracking.textContent).toContain("No changes tracked");
    fireEvent.click(within(tracking).getByTitle("Disable tracking"));
    expect(useDocumentStore.getState().tabs[0].suggestingMode).toBe(false);
    expect(screen.queryByRole("complementary")).toBeNull();
  });
});
