import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { SLASH_COMMANDS } from "./slashCommands";

const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
const pngFile = () => new File([Uint8Array.from(atob(PNG), (c) => c.charCodeAt(0))], "dot.png", { type: "image/png" });

let editor: Editor;
afterEach(() => {
  vi.restoreAllMocks();
  if (!editor.isDestroyed) editor.destroy();
});

// Runs the upload entry and answers the file chooser that it opens with `file`; `before` runs
// after the chooser opened and before the file is handed over.
async function upload(file: File, before: () => void) {
  let chooser: HTMLInputElement | null = null;
  vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(function (this: HTMLInputElement) {
    chooser = this;
  });
  const done = SLASH_COMMANDS.find((command) => command.id === "image-upload")!.action(editor);
  expect(chooser!.accept).toBe("image/*");
  before();
  Object.defineProperty(chooser!, "files", { value: [file] });
  chooser!.dispatchEvent(new Event("change"));
  await done;
}

describe("slash commands", () => {
  it("puts an uploaded image at the caret of the moment the file was read", async () => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>ab</p><p>cd</p>" });
    editor.commands.setTextSelection(1);
    await upload(pngFile(), () => editor.commands.setTextSelection(7));
    expect(editor.getHTML()).toBe(`<p>ab</p><p>cd</p><img src="data:image/png;base64,${PNG}"><p></p>`);
  });

  it("inserts nothing when the editor is gone before the file is read", async () => {
    editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>ab</p>" });
    const view = editor.view;
    const dispatch = vi.spyOn(view, "dispatch");
    await upload(pngFile(), () => editor.destroy());
    expect(dispatch).not.toHaveBeenCalled();
  });
});
