import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { MACROS_KEY, useMacroStore } from "../macros";
import { giveRangesBoxes } from "../test/rangeBoxes";
import { MacroPanel, macroPreview } from "./MacroPanel";

let editors: Editor[];

beforeAll(giveRangesBoxes);

beforeEach(() => {
  localStorage.clear();
  useMacroStore.setState(useMacroStore.getInitialState(), true);
  editors = [];
});

afterEach(() => {
  cleanup();
  for (const editor of editors) editor.destroy();
});

function editorWith(html: string): Editor {
  const editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor;
}

function saveMacro(name: string, ...fragments: string[]) {
  act(() => {
    useMacroStore.getState().startRecording();
    for (const fragment of fragments) useMacroStore.getState().appendFragment(fragment);
    useMacroStore.getState().saveRecording(name);
  });
}

describe("macroPreview", () => {
  it.each([
    ["a\nb", "a⏎b"],
    ["x".repeat(40), "x".repeat(40)],
    ["x".repeat(41), `${"x".repeat(40)}…`],
    [`${"😀".repeat(41)}`, `${"😀".repeat(40)}…`],
  ])("%j", (text, preview) => {
    expect(macroPreview(text)).toBe(preview);
  });
});

describe("the macro panel", () => {
  it("offers nothing to record or replay without an editor, and a stop with nothing captured goes back to Record", () => {
    const onClose = vi.fn();
    render(<MacroPanel onClose={onClose} getActiveEditor={() => null} />);
    expect(screen.getByRole("dialog", { name: "Macros" })).toBeTruthy();
    expect(screen.getByText("No saved macros yet.")).toBeTruthy();
    const record = screen.getByTestId("macro-record") as HTMLButtonElement;
    expect([record.disabled, record.title]).toEqual([true, "Open a note or file to record"]);
    act(() => useMacroStore.getState().startRecording());
    expect(screen.getByTestId("macro-recording-indicator").textContent).toBe("Recording · 0 chars");
    act(() => useMacroStore.getState().appendFragment("x"));
    expect(screen.getByTestId("macro-recording-indicator").textContent).toBe("Recording · 1 char");
    act(() => useMacroStore.getState().discardRecording());
    act(() => useMacroStore.getState().startRecording());
    fireEvent.click(screen.getByTestId("macro-stop"));
    expect(screen.getByTestId("macro-record")).toBeTruthy();
    saveMacro("sig", "a");
    expect((screen.getByTestId("macro-replay") as HTMLButtonElement).title).toBe("Open a note or file to replay");
    fireEvent.click(screen.getByRole("button", { name: "Close macros" }));
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("replays as hard breaks in a paragraph and as real line breaks in a code block", () => {
    const editor = editorWith("<p>one</p><pre><code>code</code></pre>");
    saveMacro("sig", "ab", "\n", "c");
    render(<MacroPanel onClose={() => undefined} getActiveEditor={() => editor} />);
    act(() => void editor.commands.setTextSelection(4));
    fireEvent.click(screen.getByTestId("macro-replay"));
    let codeEnd = 0;
    editor.state.doc.forEach((node, offset) => {
      if (node.type.name === "codeBlock") codeEnd = offset + node.nodeSize - 1;
    });
    act(() => void editor.commands.setTextSelection(codeEnd));
    fireEvent.click(screen.getByTestId("macro-replay"));
    expect(editor.getJSON().content?.slice(0, 2)).toMatchObject([
      { type: "paragraph", content: [{ type: "text", text: "oneab" }, { type: "hardBreak" }, { type: "text", text: "c" }] },
      { type: "codeBlock", content: [{ type: "text", text: "codeab\nc" }] },
    ]);
  });

  it("saves a captured text under a name, refusing a blank one, and discards on request", () => {
    render(<MacroPanel onClose={() => undefined} getActiveEditor={() => null} />);
    act(() => {
      useMacroStore.getState().startRecording();
      useMacroStore.getState().appendFragment("hello");
      useMacroStore.getState().stopRecording();
    });
    expect(screen.getByText("Captured 5 characters. Name it to save.")).toBeTruthy();
    const field = screen.getByTestId("macro-name") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "   " } });
    expect((screen.getByTestId("macro-save") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(field, { key: "Enter" });
    expect(useMacroStore.getState().macros).toEqual([]);
    fireEvent.click(screen.getByTestId("macro-discard"));
    expect(screen.getByTestId("macro-record")).toBeTruthy();
    expect(useMacroStore.getState().recordedFragments).toEqual([]);
  });

  it("shows why the list could not be stored and keeps the macro listed", () => {
    render(<MacroPanel onClose={() => undefined} getActiveEditor={() => null} />);
    localStorage.setItem("filler", "x".repeat(5_000_000 - 100));
    saveMacro("kept", "y".repeat(200));
    expect(screen.getByRole("alert").textContent).toMatch(/^Macros could not be stored: /);
    expect(screen.getByTestId("macro-item").getAttribute("data-macro-name")).toBe("kept");
    expect(localStorage.getItem(MACROS_KEY)).toBeNull();
  });
});
