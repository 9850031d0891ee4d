import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { giveRangesBoxes } from "../../test/rangeBoxes";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { SLASH_COMMANDS } from "./slashCommands";
import { SlashMenuHost } from "./SlashMenu";
import { filterCommands, opensMenu, SlashStore } from "./slashState";

beforeAll(giveRangesBoxes);
// The typesetter loads with the first formula; loaded here, it is not still loading when the file ends.
beforeAll(() => import("katex"));
vi.setConfig({ testTimeout: 30000 });

let editor: Editor;
let store: SlashStore;

// A real editor wired to a slash store the way the rich editor wires it.
function setUp(html: string, caret?: number) {
  editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  store = new SlashStore();
  editor.on("transaction", ({ transaction, appendedTransactions }) => store.map([transaction, ...appendedTransactions]));
  editor.on("update", () => store.follow(editor.state));
  editor.commands.setTextSelection(caret ?? editor.state.doc.content.size - 1);
  render(<SlashMenuHost editor={editor} store={store} />);
}

const key = (name: string, extra: Partial<KeyboardEvent> = {}) => ({ key: name, ctrlKey: false, altKey: false, metaKey: false, ...extra });

function type(text: string) {
  act(() => {
    for (const ch of text) {
      if (ch === "\b") {
        editor.commands.deleteRange({ from: editor.state.selection.head - 1, to: editor.state.selection.head });
        continue;
      }
      store.keyDown(editor.view, key(ch));
      editor.view.dispatch(editor.state.tr.insertText(ch));
    }
  });
}

const press = (name: string) => fireEvent.keyDown(editor.view.dom, { key: name });
const open = () => store.getSnapshot().open;
const shownLabels = () => screen.queryAllByRole("option").map((option) => option.querySelector(".tl-slash-label")?.textContent);
const html = () => editor.getHTML();

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  editor.destroy();
  document.body.innerHTML = "";
});

describe("slash menu opening", () => {
  it.each([
    ["an empty paragraph", "<p></p>", key("/"), true],
    ["after a space", "<p>and&nbsp;</p>", key("/"), true],
    ["right after a letter", "<p>and</p>", key("/"), false],
    ["with Ctrl held", "<p></p>", key("/", { ctrlKey: true }), false],
    ["with Shift held", "<p>a&nbsp;</p>", key("/", { shiftKey: true }), true],
  ])("%s", (_name, content, event, expected) => {
    setUp(content);
    expect(opensMenu(event, editor.state)).toBe(expected);
  });

  it("types the slash and lists all commands in table order", () => {
    setUp("<p></p>");
    type("/");
    expect(html()).toBe("<p>/</p>");
    expect(shownLabels()).toEqual(SLASH_COMMANDS.map((command) => command.label));
    expect(shownLabels()).toHaveLength(42);
    const menu = screen.getByRole("listbox");
    expect(menu.style.top).toBe("4px");
  });
});

describe("slash filter", () => {
  it.each([
    ["head", ["h1", "h2", "h3", "toc"]],
    ["HEAD", ["h1", "h2", "h3", "toc"]],
    ["toc", ["slash-toc"]],
    ["cit", ["citation", "slash-cite"]],
    ["/", ["slash-toc", "slash-cite", "slash-bibliography", "slash-merge"]],
    ["xyz", []],
  ])("%s", (query, ids) => {
    expect(filterCommands(query).map((command) => command.id)).toEqual(ids);
  });

  it("follows the typed query, moves the highlight and swallows Enter on an empty list", () => {
    setUp("<p></p>");
    type("/head");
    expect(shownLabels()).toEqual(["Heading 1", "Heading 2", "Heading 3", "Table of Contents"]);
    press("ArrowDown");
    press("ArrowDown");
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Heading 3");
    type("\b");
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Heading 1");

    type("\b\b\bxyz");
    expect(screen.getByText("No matching commands")).toBeTruthy();
    expect(press("Enter")).toBe(false);
    expect(html()).toBe("<p>/xyz</p>");
    expect(open()).toBe(true);
  });

  it("closes on Escape, keeping the text, without stopping the key", () => {
    setUp("<p></p>");
    type("/head");
    const heard = vi.fn();
    document.addEventListener("keydown", heard);
    expect(press("Escape")).toBe(false);
    document.removeEventListener("keydown", heard);
    expect(heard).toHaveBeenCalled();
    expect(open()).toBe(false);
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(html()).toBe("<p>/head</p>");
  });

  it("opens again with every command and the first highlighted; a hovered row is highlighted", () => {
    setUp("<p>x</p>");
    type(" /head");
    fireEvent.mouseEnter(screen.getByText("Table of Contents"));
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Table of Contents");
    press("Escape");
    type(" /");
    press("ArrowDown");
    press("ArrowDown");
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Heading 3");
    press("Escape");
    type(" /");
    expect(shownLabels()).toHaveLength(42);
    expect(screen.getByRole("option", { selected: true }).textContent).toContain("Heading 1");
  });

  it("closes on a press outside it but not on one inside", () => {
    setUp("<p></p>");
    type("/");
    fireEvent.mouseDown(screen.getByRole("listbox"));
    expect(open()).toBe(true);
    fireEvent.mouseDown(document.body);
    expect(open()).toBe(false);
  });
});

describe("slash menu closing as the text changes", () => {
  it.each([
    ["a space after the query", "/he ", "<p>/he </p>"],
    ["a query of 21 characters", "/" + "a".repeat(21), `<p>/${"a".repeat(21)}</p>`],
    ["Backspace over the slash", "/h\b\b", "<p></p>"],
  ])("%s", (_name, typed, after) => {
    setUp("<p></p>");
    type(typed);
    expect(open()).toBe(false);
    expect(html()).toBe(after);
  });

  it("keeps a query of 20 characters", () => {
    setUp("<p></p>");
    type("/" + "a".repeat(20));
    expect(store.getSnapshot().query).toBe("a".repeat(20));
  });

  it("closes when the caret's block is split", () => {
    setUp("<p></p>");
    type("/he");
    act(() => void editor.commands.splitBlock());
    expect(open()).toBe(false);
  });
});

describe("running an entry", () => {
  it("replaces only the slash and the query, even after text was put before them", () => {
    setUp("<p></p>");
    type("Intro /he");
    const { startPos } = store.getSnapshot();
    act(() => void editor.view.dispatch(editor.state.tr.insertText("Big ", 1)));
    expect(store.getSnapshot().startPos).toBe(startPos + 4);
    expect(store.getSnapshot().query).toBe("he");
    press("Enter");
    // The engine keeps a paragraph after a closing heading.
    expect(html()).toBe("<h1>Big Intro </h1><p></p>");
    expect(open()).toBe(false);
  });

  it.each([
    ["/eq", "equation", {}],
    ["/warning", "callout", { type: "warning" }],
    ["/three", "columns", { count: 3 }],
    ["/toc", "tableOfContents", {}],
    ["/table", "table", {}],
    ["/divider", "horizontalRule", {}],
  ])("%s puts its block where the slash was", (typed, name, attrs) => {
    setUp("<p></p>");
    type(typed);
    press("Enter");
    const block = editor.state.doc.firstChild!;
    expect(block.type.name).toBe(name);
    expect(block.attrs).toMatchObject(attrs);
    expect(editor.state.doc.textContent).not.toContain(typed.slice(1));
  });

  it("runs nothing and deletes nothing when the caret has left the query", () => {
    setUp("<p>tail</p>", 1);
    type("/he");
    act(() => void editor.commands.setTextSelection(editor.state.doc.content.size - 1));
    press("Enter");
    expect(html()).toBe("<p>/hetail</p>");
    expect(open()).toBe(false);
  });

  it("runs a pressed entry and keeps the editor focused", () => {
    setUp("<p></p>");
    editor.commands.focus();
    type("/bold");
    fireEvent.mouseDown(screen.getByText("Bold"));
    type("x");
    expect(html()).toBe("<p><strong>x</strong></p>");
  });

  it.each([
    ["the default answer", "recipient_name", "recipient_name"],
    ["an emptied answer", "", "merge_field"],
    ["an answer of blanks", "   ", "merge_field"],
    ["a cancelled prompt", null, "merge_field"],
  ])("/merge with %s", (_name, answer, name) => {
    setUp("<p></p>");
    const prompt = vi.spyOn(window, "prompt").mockReturnValue(answer);
    type("/merge");
    press("Enter");
    expect(prompt).toHaveBeenCalledWith("Merge field name:", "recipient_name");
    expect(editor.getJSON().content?.[0].content).toEqual([{ type: "mergeField", attrs: { name } }]);
  });

  it("asks the citation prompts in order and makes the cite key", () => {
    setUp("<p></p>");
    const answers = ["Smith Jones", null, "Title", ""];
    const prompt = vi.spyOn(window, "prompt").mockImplementation(() => answers.shift() ?? null);
    type("/cite");
    press("Enter");
    expect(prompt.mock.calls.map((call) => call[0])).toEqual(["Author (e.g. Smith et al.):", "Year:", "Title:", "Source (journal, publisher):"]);
    const year = String(new Date().getFullYear());
    expect(editor.state.doc.firstChild?.firstChild?.attrs).toMatchObject({ citeKey: `smith_${year}`, author: "Smith Jones", year, title: "Title", source: "" });
  });

  it("removes the trigger and inserts nothing when a prompt is cancelled", () => {
    setUp("<p></p>");
    vi.spyOn(window, "prompt").mockReturnValue(null);
    type("a /image");
    press("Enter");
    expect(html()).toBe("<p>a </p>");
  });
});
