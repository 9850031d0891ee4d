import { Editor, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { listenToWindowEvents } from "../rich/windowEvents";
import { typeset } from "./equation";
import { mergeFieldName } from "./mergeField";

const editors: Editor[] = [];
afterEach(() => {
  editors.splice(0).forEach((editor) => editor.destroy());
  vi.restoreAllMocks();
});

function makeEditor(content: JSONContent[] = [{ type: "paragraph" }]) {
  const element = document.createElement("div");
  document.body.append(element);
  const editor = new Editor({ element, extensions: richExtensions(NOTE_PLACEHOLDER), content: { type: "doc", content } });
  editors.push(editor);
  return editor;
}

// Typed as the view receives typing: each character offered to the input rules first.
function type(editor: Editor, text: string) {
  const { view } = editor;
  for (const char of text) {
    const { from, to } = view.state.selection;
    const handled = view.someProp("handleTextInput", (handler) => handler(view, from, to, char, () => view.state.tr.insertText(char, from, to)));
    if (!handled) view.dispatch(view.state.tr.insertText(char, from, to));
  }
}

const nodesOf = (editor: Editor, name: string) => {
  const found: JSONContent[] = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === name) found.push(node.toJSON() as JSONContent);
  });
  return found;
};

const paragraph = (...content: JSONContent[]): JSONContent => ({ type: "paragraph", content });
const text = (value: string): JSONContent => ({ type: "text", text: value });
const heading = (level: number, value: string): JSONContent => ({ type: "heading", attrs: { level }, content: value ? [text(value)] : [] });
const footnote = (noteText: string): JSONContent => ({ type: "footnote", attrs: { footnoteId: `fn-${noteText}`, noteText } });

describe("insert commands", () => {
  it.each([
    ["equation without a source", (e: Editor) => e.commands.insertEquation(), { type: "equation", attrs: { latex: "E = mc^2" } }],
    ["equation with one", (e: Editor) => e.commands.insertEquation("x^2"), { type: "equation", attrs: { latex: "x^2" } }],
    ["three columns", (e: Editor) => e.commands.insertColumns(3), { type: "columns", attrs: { count: 3, widths: JSON.stringify([100 / 3, 100 / 3, 100 / 3]), contents: '["","",""]' } }],
    ["columns by default", (e: Editor) => e.commands.insertColumns(), { type: "columns", attrs: { count: 2, widths: "[50,50]", contents: '["",""]' } }],
    ["callout", (e: Editor) => e.commands.insertCallout(), { type: "callout", attrs: { type: "info", text: "" } }],
    ["warning callout", (e: Editor) => e.commands.insertCallout("warning"), { type: "callout", attrs: { type: "warning", text: "" } }],
    ["toggle", (e: Editor) => e.commands.insertToggle("Title"), { type: "toggle", attrs: { title: "Title", content: "", expanded: true } }],
    ["table of contents", (e: Editor) => e.commands.insertTableOfContents(), { type: "tableOfContents" }],
    ["smart chip", (e: Editor) => e.commands.insertSmartChip("date", "2024-01-02", "Jan 2"), { type: "smartChip", attrs: { chipType: "date", value: "2024-01-02", display: "Jan 2" } }],
    ["merge field", (e: Editor) => e.commands.insertMergeField("city"), { type: "mergeField", attrs: { name: "city" } }],
  ])("%s", (_name, run, expected) => {
    const editor = makeEditor();
    expect(run(editor)).toBe(true);
    expect(nodesOf(editor, expected.type)).toEqual([expected]);
  });

  it("replaces a selected range", () => {
    const editor = makeEditor([paragraph(text("abcdef"))]);
    editor.chain().setTextSelection({ from: 2, to: 5 }).insertMergeField("x").run();
    expect(editor.state.doc.firstChild!.textContent).toBe("aef");
  });
});

describe("a merge field's name from a prompt's answer", () => {
  it.each([
    [null, "merge_field"],
    ["", "merge_field"],
    ["  ", "merge_field"],
    ["recipient_name", "recipient_name"],
  ])("answer %j gives %s", (answer, name) => {
    expect(mergeFieldName(answer)).toBe(name);
  });
});

describe("merge fields typed as {{name}}", () => {
  it.each([
    ["{{first.name}}", [{ type: "mergeField", attrs: { name: "first.name" } }], "Dear "],
    ["{{a_b-2}}", [{ type: "mergeField", attrs: { name: "a_b-2" } }], "Dear "],
    ["{{first name}}", [], "Dear {{first name}}"],
    ["{{}}", [], "Dear {{}}"],
  ])("%s", (typed, fields, remaining) => {
    const editor = makeEditor([paragraph(text("Dear "))]);
    editor.commands.setTextSelection(6);
    type(editor, typed);
    expect(nodesOf(editor, "mergeField")).toEqual(fields);
    expect(editor.state.doc.firstChild!.textContent).toBe(remaining);
  });
});

describe("footnotes", () => {
  const markers = (editor: Editor) => Array.from(editor.view.dom.querySelectorAll('span[data-type="footnote"]'), (marker) => [marker.textContent, marker.getAttribute("title")]);

  it("are numbered in document order and renumbered after one is deleted", () => {
    const editor = makeEditor([paragraph(text("a b c"))]);
    const answers = ["first", "second", "third"];
    vi.spyOn(window, "prompt").mockImplementation(() => answers.shift()!);
    // Inserted out of order: the numbers follow the document, not the insertion.
    editor.chain().setTextSelection(6).insertFootnote().run();
    editor.chain().setTextSelection(2).insertFootnote().run();
    editor.chain().setTextSelection(5).insertFootnote().run();
    expect(markers(editor)).toEqual([["1", "second"], ["2", "third"], ["3", "first"]]);
    editor.commands.deleteRange({ from: 2, to: 3 });
    expect(markers(editor)).toEqual([["1", "third"], ["2", "first"]]);
    editor.commands.undo();
    expect(markers(editor)).toEqual([["1", "second"], ["2", "third"], ["3", "first"]]);
  });

  it("keep their numbers while typing elsewhere and in a new paragraph", () => {
    const editor = makeEditor([paragraph(text("ab"), footnote("x"), text("cd"), footnote("y"))]);
    editor.chain().setTextSelection(2).insertContent("typed").run();
    editor.chain().setTextSelection(3).splitBlock().run();
    expect(markers(editor)).toEqual([["1", "x"], ["2", "y"]]);
  });

  it.each([
    ["a cancelled prompt inserts nothing", null, false, []],
    ["an empty answer inserts an empty note", "", true, [["1", "Empty footnote"]]],
  ])("%s", (_name, answer, ran, expected) => {
    const editor = makeEditor();
    vi.spyOn(window, "prompt").mockReturnValue(answer);
    expect(editor.commands.insertFootnote()).toBe(ran);
    expect(markers(editor)).toEqual(expected);
    expect(window.prompt).toHaveBeenCalledWith("Footnote text:");
  });

  it("a click edits the note in one undoable step; cancel changes nothing", () => {
    const editor = makeEditor([paragraph(text("a"), footnote("old"))]);
    const marker = () => editor.view.dom.querySelector<HTMLElement>('span[data-type="footnote"]')!;
    vi.spyOn(window, "prompt").mockReturnValueOnce(null).mockReturnValueOnce("new");
    marker().click();
    expect(nodesOf(editor, "footnote")[0].attrs!.noteText).toBe("old");
    marker().click();
    expect(window.prompt).toHaveBeenLastCalledWith("Edit footnote:", "old");
    expect([nodesOf(editor, "footnote")[0].attrs!.noteText, marker().title, marker().getAttribute("data-footnote-id")]).toEqual(["new", "new", "fn-old"]);
    editor.commands.undo();
    expect(nodesOf(editor, "footnote")[0].attrs!.noteText).toBe("old");
  });

  it("copied and pasted, come back without marks made of their own style", () => {
    const editor = makeEditor([paragraph(text("a"), footnote("n"), { type: "text", text: "b", marks: [{ type: "bold" }] })]);
    const copied = editor.getHTML();
    editor.commands.selectAll();
    editor.view.pasteHTML(copied);
    const pasted = editor.state.doc.firstChild!.toJSON() as JSONContent;
    expect(pasted.content).toEqual([text("a"), { type: "footnote", attrs: { footnoteId: "fn-n", noteText: "n" } }, { type: "text", text: "b", marks: [{ type: "bold" }] }]);
  });

  it("new ids are fn-, the time, a hyphen and four base-36 characters", () => {
    const editor = makeEditor();
    vi.spyOn(window, "prompt").mockReturnValue("n");
    vi.spyOn(Date, "now").mockReturnValue(1700000000000);
    editor.commands.insertFootnote();
    expect(nodesOf(editor, "footnote")[0].attrs!.footnoteId).toMatch(/^fn-1700000000000-[0-9a-z]{4}$/);
  });
});

describe("table of contents", () => {
  const toc = (editor: Editor) => editor.view.dom.querySelector<HTMLElement>(".toc-block")!;
  const entries = (editor: Editor) =>
    Array.from(toc(editor).querySelectorAll<HTMLElement>(".toc-entry"), (entry) => [entry.textContent, entry.style.paddingLeft, entry.style.fontSize, entry.style.fontWeight]);

  it("lists headings with text and follows changes to them", () => {
    const editor = makeEditor([{ type: "tableOfContents" }, heading(1, "One"), heading(2, "   "), paragraph(text("body")), heading(3, " <Three> & ")]);
    expect(entries(editor)).toEqual([
      ["One", "0px", "14px", "600"],
      ["<Three> &", "32px", "12px", "400"],
    ]);
    editor.chain().setTextSelection(editor.state.doc.child(1).nodeSize + 2).insertContent("Two").run();
    expect(entries(editor).map(([entry]) => entry)).toEqual(["One", "Two", "<Three> &"]);
    editor.chain().setTextSelection(3).setNode("heading", { level: 2 }).run();
    expect(entries(editor)[0]).toEqual(["One", "16px", "13px", "400"]);
  });

  it("without headings with text shows how to get entries", () => {
    const editor = makeEditor([{ type: "tableOfContents" }, heading(1, "  "), paragraph(text("body"))]);
    expect(toc(editor).textContent).toBe("Table of ContentsAdd headings to generate entries.");
    expect(toc(editor).getAttribute("data-type")).toBe("table-of-contents");
  });

  it("a click puts the caret at the start of the heading's text, also after edits above it", () => {
    const editor = makeEditor([{ type: "tableOfContents" }, paragraph(text("intro")), heading(2, "Target")]);
    editor.chain().setTextSelection(3).insertContent("more text ").run();
    const element = editor.view.dom.querySelector("h2")!;
    element.scrollIntoView = vi.fn();
    toc(editor).querySelector<HTMLElement>(".toc-entry")!.click();
    const { $from } = editor.state.selection;
    expect([$from.parent.textContent, $from.parentOffset]).toEqual(["Target", 0]);
    expect(element.scrollIntoView).toHaveBeenCalledWith({ behavior: "smooth", block: "center" });
  });

  it("is inserted by the tindravel:insert-toc event, which carries no detail", () => {
    const editor = makeEditor();
    const stop = listenToWindowEvents(editor, "t");
    window.dispatchEvent(new CustomEvent("tindravel:insert-toc"));
    window.dispatchEvent(new CustomEvent("tindravel:insert-text"));
    stop();
    expect(nodesOf(editor, "tableOfContents")).toHaveLength(1);
    expect(editor.state.doc.textContent).toBe("");
  });
});

describe("equations are typeset", () => {
  it.each([
    ["a formula", "\\frac{a}{b}", ".katex-display .mfrac"],
    ["a syntax error inline", "\\frac{a", ".katex-error"],
    ["a number as source", "2", ".katex-display"],
  ])("%s", async (_name, latex, selector) => {
    const element = document.createElement("div");
    await typeset(element, latex);
    expect(element.querySelector(selector)).not.toBeNull();
    expect(element.querySelector(".katex-mathml")).toBeNull();
  });

  it("without trusting commands that make links", async () => {
    const element = document.createElement("div");
    await typeset(element, "\\href{javascript:alert(1)}{x} \\url{https://a.example}");
    expect(element.querySelector("a")).toBeNull();
  });
});

describe("equation blocks", () => {
  const WAIT = { timeout: 30_000 };
  const equation = (latex: string): JSONContent => ({ type: "equation", attrs: { latex } });
  const block = (editor: Editor, index = 0) => editor.view.dom.querySelectorAll<HTMLElement>(".equation-block")[index];
  // The typeset formula, in the shadow root that keeps it out of the editable text's own nodes.
  const formula = (editor: Editor, index = 0) => block(editor, index).querySelector(".equation-formula")?.shadowRoot ?? null;
  const field = (editor: Editor) => editor.view.dom.querySelector("textarea")!;
  const latexes = (editor: Editor) => nodesOf(editor, "equation").map((node) => node.attrs!.latex);

  it("are typeset after the view is shown, each with its own source", async () => {
    const editor = makeEditor([equation("\\frac{a}{b}"), paragraph(text("between")), equation("x^2")]);
    await vi.waitFor(() => expect([0, 1].map((index) => !!formula(editor, index)?.querySelector(".katex-display"))).toEqual([true, true]), WAIT);
    expect(formula(editor, 0)!.querySelector(".mfrac")).not.toBeNull();
    expect(formula(editor, 1)!.querySelector(".msupsub")).not.toBeNull();
    expect(editor.view.dom.querySelector(".katex")).toBeNull();
    expect(block(editor).title).toBe("Double-click to edit equation");
  });

  it.each([
    ["Enter writes the source", (area: HTMLTextAreaElement) => area.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })), ["y"]],
    ["leaving the field writes it", (area: HTMLTextAreaElement) => area.dispatchEvent(new FocusEvent("blur")), ["y"]],
    ["Escape keeps the old one", (area: HTMLTextAreaElement) => area.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })), ["x"]],
  ])("a double-click opens the source; %s", async (_name, finish, expected) => {
    const editor = makeEditor([equation("x")]);
    await vi.waitFor(() => expect(formula(editor)?.querySelector(".katex")).toBeTruthy(), WAIT);
    block(editor).dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    expect(field(editor).value).toBe("x");
    field(editor).value = "y";
    // Shift+Enter is a new line in the source, not the end of the edit.
    field(editor).dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", shiftKey: true, bubbles: true }));
    expect(field(editor)).not.toBeNull();
    finish(field(editor));
    expect(latexes(editor)).toEqual(expected);
    expect(editor.view.dom.querySelector("textarea")).toBeNull();
    expect(formula(editor)!.querySelector(".katex-html")!.textContent).toBe(expected[0]);
    editor.commands.undo();
    expect(latexes(editor)).toEqual(["x"]);
  });

  it("an empty one opens with its field in focus, and a source set from outside is typeset at once", async () => {
    const editor = makeEditor([paragraph(text("a")), equation("")]);
    await vi.waitFor(() => expect(document.activeElement).toBe(field(editor)), WAIT);
    field(editor).dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    await vi.waitFor(() => expect(formula(editor)?.querySelector(".katex-error, .katex")).toBeTruthy(), WAIT);
    editor.commands.command(({ tr }) => {
      tr.setNodeMarkup(3, undefined, { latex: "z" });
      return true;
    });
    expect(formula(editor)!.querySelector(".katex-html")!.textContent).toBe("z");
  });
});
