import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { ADD_COMMENT_EVENT } from "./commentKey";
import { EditorToolbar } from "./EditorToolbar";

let editor: Editor;
const open = (html: string) => {
  editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  render(<EditorToolbar editor={editor} />);
};
afterEach(() => {
  cleanup();
  editor.destroy();
});

const tool = (name: string) => screen.getByRole("button", { name });
const selectAll = () => act(() => void editor.commands.setTextSelection({ from: 1, to: editor.state.doc.content.size - 1 }));
const highlightOf = () => {
  const mark = editor.state.doc.firstChild!.firstChild!.marks.find((candidate) => candidate.type.name === "highlight");
  return mark ? mark.attrs.color : null;
};
const hexField = () => screen.getByRole("textbox", { name: "Hex color" }) as HTMLInputElement;

describe("highlight", () => {
  it.each([
    ["plain text gets the default yellow", "<p>word</p>", "#fef08a"],
    ["yellow text loses it", '<p><mark data-color="#fef08a" style="background-color: #fef08a">word</mark></p>', null],
    ["green text loses it too", '<p><mark data-color="#bbf7d0" style="background-color: #bbf7d0">word</mark></p>', null],
  ])("the tool toggles: %s", (_case, html, after) => {
    open(html);
    selectAll();
    act(() => tool("Highlight").click());
    expect(highlightOf()).toBe(after);
  });

  it("the picker applies a colour, removes the selection's own, and shows transparent as #000000", () => {
    open("<p>word</p>");
    selectAll();
    act(() => tool("Highlight color").click());
    expect(hexField().value).toBe("fef08a");
    act(() => tool("#bbf7d0").click());
    expect(highlightOf()).toBe("#bbf7d0");
    act(() => tool("#bbf7d0").click());
    expect(highlightOf()).toBe(null);
    act(() => tool("None").click());
    expect(hexField().value).toBe("000000");
    expect(highlightOf()).toBe("transparent");
    expect(tool("Highlight").getAttribute("aria-pressed")).toBe("true");
  });
});

describe("text colour picker", () => {
  it("starts at #000000, keeps only hex digits, and applies exactly six on Enter", () => {
    open("<p>word</p>");
    selectAll();
    act(() => tool("Text Color").click());
    expect(hexField().value).toBe("000000");
    fireEvent.change(hexField(), { target: { value: "1g2h3z4" } });
    expect(hexField().value).toBe("1234");
    fireEvent.change(hexField(), { target: { value: "12345" } });
    fireEvent.keyDown(hexField(), { key: "Enter" });
    fireEvent.blur(hexField());
    expect(editor.getAttributes("textStyle").color).toBeUndefined();
    expect(hexField().value).toBe("12345");
    fireEvent.change(hexField(), { target: { value: "12345A" } });
    // The Enter that applies does not go on to the editor, which has the focus by then.
    expect(fireEvent.keyDown(hexField(), { key: "Enter" })).toBe(false);
    expect(editor.getAttributes("textStyle").color).toBe("#12345A");

    // Opening the highlight picker closes this one; Escape closes that one.
    act(() => tool("Highlight color").click());
    expect(screen.getAllByRole("textbox", { name: "Hex color" })).toHaveLength(1);
    expect(hexField().value).toBe("fef08a");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("textbox", { name: "Hex color" })).toBeNull();
  });
});

describe("paragraph style menu", () => {
  it("marks the current heading, and choosing it again makes body text", () => {
    open("<h2>Title</h2>");
    act(() => void editor.commands.setTextSelection(2));
    const trigger = tool("Paragraph style");
    expect(trigger.textContent).toContain("Heading 2");
    act(() => trigger.click());
    expect(trigger.getAttribute("aria-expanded")).toBe("true");
    const entries = screen.getAllByRole("menuitem");
    expect(entries.map((entry) => entry.textContent)).toEqual([
      "Body text¶",
      "Heading 1H1",
      "Heading 2H2",
      "Heading 3H3",
      "Heading 4H4",
      "Heading 5H5",
      "Heading 6H6",
    ]);
    expect(entries.filter((entry) => entry.classList.contains("is-active")).map((entry) => entry.textContent)).toEqual(["Heading 2H2"]);
    expect(entries[5].querySelector(".tl-style-name-h3")).not.toBeNull();
    act(() => entries[2].click());
    expect(editor.state.doc.firstChild!.type.name).toBe("paragraph");
    expect(trigger.textContent).toContain("Body text");
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("tools", () => {
  beforeEach(() => vi.restoreAllMocks());

  it.each([
    ["a cancelled prompt", null, "merge_field"],
    ["a name", "city", "city"],
  ])("Insert Merge Field with %s inserts that field without taking the focus", (_case, answer, name) => {
    open("<p>Dear </p>");
    const prompt = vi.spyOn(window, "prompt").mockReturnValue(answer);
    const focus = vi.spyOn(editor.view, "focus");
    act(() => tool("Insert Merge Field").click());
    expect(prompt).toHaveBeenCalledWith("Merge field name:", "recipient_name");
    expect(focus).not.toHaveBeenCalled();
    const fields: string[] = [];
    editor.state.doc.descendants((node) => void (node.type.name === "mergeField" && fields.push(node.attrs.name)));
    expect(fields).toEqual([name]);
  });

  it("sends add-comment from its tool and from Ctrl+Alt+M", () => {
    open("<p>word</p>");
    const added = vi.fn();
    window.addEventListener(ADD_COMMENT_EVENT, added);
    act(() => tool("Add Comment (Ctrl+Alt+M)").click());
    editor.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: "m", ctrlKey: true, altKey: true, bubbles: true }));
    window.removeEventListener(ADD_COMMENT_EVENT, added);
    expect(added).toHaveBeenCalledTimes(2);
    expect(tool("Toggle Suggesting Mode")).toBeTruthy();
  });

  it("the table menu inserts a table outside one, offers its ten commands inside, and ignores outside presses", () => {
    open("<p>x</p>");
    act(() => tool("Table").click());
    expect(screen.getAllByRole("menuitem").map((entry) => entry.textContent)).toEqual(["Insert 3×3 Table"]);
    // A press outside leaves the table menu open.
    fireEvent.mouseDown(document.body);
    act(() => screen.getByRole("menuitem").click());
    expect(screen.queryByRole("menu")).toBeNull();
    expect(tool("Table").getAttribute("aria-pressed")).toBe("true");
    act(() => tool("Table").click());
    expect(screen.getAllByRole("menuitem")).toHaveLength(10);
    act(() => screen.getByRole("menuitem", { name: "Delete Table" }).click());
    expect(editor.getHTML()).not.toContain("<table");
  });
});

describe("redrawing", () => {
  it("typing plain text leaves the toolbar as drawn; a change it shows redraws it", () => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>word</p>" });
    const drawn = vi.fn();
    render(
      <Profiler id="toolbar" onRender={drawn}>
        <EditorToolbar editor={editor} />
      </Profiler>,
    );
    act(() => void editor.commands.setTextSelection(5));
    drawn.mockClear();
    for (const letter of "more") act(() => void editor.commands.insertContent(letter));
    expect(drawn).not.toHaveBeenCalled();
    act(() => void editor.commands.toggleBold());
    expect(drawn).toHaveBeenCalled();
    expect(tool("Bold (Ctrl+B)").getAttribute("aria-pressed")).toBe("true");
  });

  it("an open pop-up stays where its tool stood when it opened: redrawing reads no layout", () => {
    open("<p>word</p>");
    const measure = vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(40, 10, 27, 27));
    act(() => tool("Table").click());
    expect(measure).toHaveBeenCalledTimes(1);
    const menu = screen.getByRole("menu");
    expect([menu.style.left, menu.style.top]).toEqual(["40px", "42px"]);
    measure.mockClear();
    act(() => void editor.chain().setTextSelection(3).toggleBold().run());
    expect(tool("Bold (Ctrl+B)").getAttribute("aria-pressed")).toBe("true");
    expect(measure).not.toHaveBeenCalled();
    expect(screen.getByRole("menu").style.left).toBe("40px");
    measure.mockRestore();
  });
});
