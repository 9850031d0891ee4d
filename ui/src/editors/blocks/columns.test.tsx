import { Editor } from "@tiptap/core";
import { EditorContent } from "@tiptap/react";
import { cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";

let editor: Editor | null = null;
afterEach(() => {
  cleanup();
  editor?.destroy();
});

const columnsAttrs = () => editor!.getJSON().content!.find((node) => node.type === "columns")!.attrs!;

describe("a columns block stored with texts its columns do not match", () => {
  // Blocks as a file or the automation API may hold them.
  it.each([
    ["five texts for five columns, drawn as four", 5, ["a", "b", "c", "d", "e"], ["a", "b", "c", "d"], 1, ["a", "B", "c", "d", "e"]],
    ["one text for three columns", 3, ["x"], ["x", "", ""], 2, ["x", "", "B"]],
  ])("%s: the columns show the stored texts and typing changes only the edited one", async (_name, count, stored, shown, edited, written) => {
    editor = new Editor({
      extensions: richExtensions(NOTE_PLACEHOLDER),
      content: { type: "doc", content: [{ type: "columns", attrs: { count, widths: "[]", contents: JSON.stringify(stored) } }] },
    });
    render(createElement(EditorContent, { editor }));
    const areas = await waitFor(() => {
      const found = Array.from(editor!.view.dom.querySelectorAll("textarea"));
      if (found.length === 0) throw new Error("no columns yet");
      return found;
    });
    expect(areas.map((area) => area.value)).toEqual(shown);
    fireEvent.change(areas[edited], { target: { value: "B" } });
    expect(JSON.parse(String(columnsAttrs().contents))).toEqual(written);
    expect(columnsAttrs().count).toBe(count);
    await waitFor(() => expect(areas[edited].value).toBe("B"));
  });
});
