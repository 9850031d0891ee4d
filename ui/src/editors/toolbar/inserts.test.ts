import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { contentsSnapshot } from "./inserts";

let editor: Editor;
afterEach(() => editor.destroy());

const editorWith = (html: string) => (editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html }));

describe("table of contents snapshot", () => {
  it("copies the non-empty headings with their markup characters as text, indented by level", () => {
    editorWith('<h1> Intro </h1><p>x</p><h2>&lt;b&gt;Fish &amp; "chips"&lt;/b&gt;</h2><h3>   </h3><h4>Deep</h4>');
    const markup = contentsSnapshot(editor.state.doc);
    expect(markup).toContain('<div style="padding:2px 0 2px 0px;font-size:14px;font-weight:600;">Intro</div>');
    expect(markup).toContain("padding:2px 0 2px 16px;font-size:13px;font-weight:400;\">&lt;b&gt;Fish &amp; &quot;chips&quot;&lt;/b&gt;</div>");
    expect(markup).toContain("padding:2px 0 2px 48px;font-size:12px;");

    // Inserted, the heading's characters stand as typed text, not as markup.
    editor.commands.setContent("<p></p>");
    editor.commands.insertContent(markup);
    expect(editor.getText({ blockSeparator: "|" })).toBe('Table of Contents|Intro|<b>Fish & "chips"</b>|Deep');
    expect(editor.getHTML()).toContain('<p>&lt;b&gt;Fish &amp; "chips"&lt;/b&gt;</p>');
  });

  it("holds only its title when there are no headings", () => {
    editorWith("<p>Plain</p>");
    editor.commands.setContent("<p></p>");
    editor.commands.insertContent(contentsSnapshot(editor.state.doc));
    expect(editor.getText()).toBe("Table of Contents");
  });
});
