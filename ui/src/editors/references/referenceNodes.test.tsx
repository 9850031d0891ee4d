import { Editor } from "@tiptap/core";
import { DOMSerializer } from "@tiptap/pm/model";
import { EditorContent } from "@tiptap/react";
import { act, cleanup, render } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { showOpenedDocument } from "../rich/openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { bibliographyHtml, collectSources } from "./bibliography";
import type { CitationAttributes } from "./citing";

const editors: Editor[] = [];
afterEach(() => {
  cleanup();
  editors.splice(0).forEach((editor) => editor.destroy());
});

// The editor shown in the page, so that its block views draw.
function makeEditor(content: string | object = "<p></p>") {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content });
  editors.push(editor);
  render(createElement(EditorContent, { editor }));
  return editor;
}

// Runs editor commands and lets block views draw, which they do after the change.
const run = (step: () => unknown = () => undefined) =>
  act(async () => {
    step();
  });

const cite = (fields: Partial<CitationAttributes>): CitationAttributes => ({
  citeKey: "Smith2020",
  author: "Smith",
  year: "2020",
  title: "On Things",
  source: "J. Stuff",
  ...fields,
});

const citations = (editor: Editor) => {
  const found: Record<string, unknown>[] = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === "citation") found.push({ ...node.attrs });
  });
  return found;
};

const bibliographyText = (editor: Editor) => editor.view.dom.querySelector(".bibliography-block")!.textContent;

describe("the bibliography's sources", () => {
  it("lists each key once by its first citation, skips keyless ones, and sorts author then year as text", () => {
    const editor = makeEditor();
    for (const fields of [
      cite({ citeKey: "B", author: "Brown", year: "999", title: "Late" }),
      cite({ citeKey: "A", author: "Brown", year: "2020", title: "First of A" }),
      cite({ citeKey: "A", author: "Zed", year: "1900", title: "Second of A" }),
      cite({ citeKey: "", author: "Aaron", title: "No key" }),
      cite({ citeKey: "C", author: "adams", year: "2001", title: "Lower case", source: "" }),
    ]) {
      editor.commands.insertCitation(fields);
    }
    expect(collectSources(editor.state.doc).map((source) => [source.author, source.year, source.title])).toEqual([
      ["adams", "2001", "Lower case"],
      ["Brown", "2020", "First of A"],
      ["Brown", "999", "Late"],
    ]);
  });

  it("writes the placeholder box without sources, and escapes what it lists", () => {
    const empty = document.createElement("div");
    empty.innerHTML = bibliographyHtml([]);
    expect(empty.textContent).toBe("BibliographyAdd citations to generate entries.");
    expect(empty.querySelector("strong")?.textContent).toBe("Bibliography");

    const listed = document.createElement("div");
    listed.innerHTML = bibliographyHtml([
      { author: "A & B <x>", year: "2020", title: "<img src=x onerror=alert(1)>", source: "S > T" },
      { author: "C", year: "n.d.", title: "Plain", source: "" },
    ]);
    expect(listed.querySelector("img")).toBeNull();
    expect(listed.querySelector("em")?.textContent).toBe("<img src=x onerror=alert(1)>");
    expect([...listed.firstElementChild!.children].slice(1).map((line) => line.textContent)).toEqual([
      "A & B <x> (2020). <img src=x onerror=alert(1)>. S > T.",
      "C (n.d.). Plain.",
    ]);
  });
});

describe("citation and bibliography nodes", () => {
  it("writes a citation's HTML form with its text, tooltip and own title", () => {
    const editor = makeEditor();
    editor.commands.insertCitation(cite({}));
    const span = editor.view.dom.querySelector('span[data-type="citation"]')!;
    expect(span.textContent).toBe("(Smith, 2020)");
    expect(
      ["citekey", "author", "year", "source", "title", "data-title"].map((name) => span.getAttribute(name)),
    ).toEqual(["Smith2020", "Smith", "2020", "J. Stuff", "On Things — J. Stuff", "On Things"]);
    const { color, cursor, fontSize } = (span as HTMLElement).style;
    expect([color, cursor, fontSize]).toEqual(["var(--tv-accent,#c0865a)", "pointer", "inherit"]);
  });

  it("keeps title and a year of digits as text, and gains no text style, when a citation is pasted twice", () => {
    const editor = makeEditor();
    editor.commands.insertCitation(cite({}));
    const citationJson = () => {
      const found: unknown[] = [];
      editor.state.doc.descendants((node) => void (node.type.name === "citation" && found.push(node.toJSON())));
      return found;
    };
    for (let round = 0; round < 2; round++) {
      const holder = document.createElement("div");
      holder.append(DOMSerializer.fromSchema(editor.schema).serializeFragment(editor.state.doc.content));
      editor.commands.setContent("<p></p>");
      editor.view.pasteHTML(holder.innerHTML);
    }
    expect(citationJson()).toEqual([{ type: "citation", attrs: cite({}) }]);
  });

  it.each([
    ["with data-title", '<span data-type="citation" title="T — S" data-title="Own — S" source="S"></span>', "Own — S"],
    ["older markup: tooltip without its source", '<span data-type="citation" title="T — S" source="S"></span>', "T"],
    ["older markup: empty source", '<span data-type="citation" title="T — "></span>', "T"],
    ["older markup: tooltip of another shape", '<span data-type="citation" title="Just T" source="S"></span>', "Just T"],
  ])("reads the title %s", (_name, html, title) => {
    const editor = makeEditor(`<p>${html}</p>`);
    expect(citations(editor).map((attrs) => attrs.title)).toEqual([title]);
  });

  it("draws the bibliography and follows every change of the citations", async () => {
    const editor = makeEditor("<p>text</p>");
    await run(() => editor.chain().setTextSelection(1).insertBibliography().run());
    expect(bibliographyText(editor)).toBe("BibliographyAdd citations to generate entries.");

    await run(() =>
      editor
        .chain()
        .setTextSelection(editor.state.doc.content.size - 1)
        .insertCitation(cite({ citeKey: "Doe1", author: "Doe", year: "2001", title: "Later", source: "" }))
        .insertCitation(cite({}))
        .insertContent(" typed after")
        .run(),
    );
    expect(bibliographyText(editor)).toBe("ReferencesDoe (2001). Later.Smith (2020). On Things. J. Stuff.");

    let citationAt = -1;
    editor.state.doc.descendants((node, pos) => {
      if (node.type.name === "citation" && node.attrs.author === "Doe") citationAt = pos;
    });
    await run(() => editor.commands.command(({ tr }) => !!tr.setNodeAttribute(citationAt, "author", "Ames")));
    expect(bibliographyText(editor)).toBe("ReferencesAmes (2001). Later.Smith (2020). On Things. J. Stuff.");

    await run(() => editor.commands.deleteRange({ from: citationAt, to: citationAt + 1 }));
    expect(bibliographyText(editor)).toBe("ReferencesSmith (2020). On Things. J. Stuff.");
    await run(() => editor.commands.undo());
    expect(bibliographyText(editor)).toBe("ReferencesAmes (2001). Later.Smith (2020). On Things. J. Stuff.");
  });

  it("draws years that stored documents hold as numbers", async () => {
    const editor = makeEditor({
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "citation", attrs: { citeKey: "K", author: "Lee", year: 1999, title: "Old", source: "" } }] },
        { type: "bibliography" },
      ],
    } as never);
    await run();
    expect(bibliographyText(editor)).toBe("ReferencesLee (1999). Old.");
    expect(editor.view.dom.querySelector('span[data-type="citation"]')!.textContent).toBe("(Lee, 1999)");
  });
});

describe("citations and bibliography in Markdown", () => {
  const opened = (markdown: string) => {
    const codec = new ContentCodec("markdown");
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
    editors.push(editor);
    showOpenedDocument(editor, codec.read(markdown, editor.schema));
    return { editor, codec };
  };

  it.each([
    ["a colon that looks like a scheme", { title: "Note: see", source: "javascript: no" }],
    ["quotes, markup and ampersands", { author: `O'Neil "Jr" & <Co>`, title: "a < b && c > d </span>" }],
    ["a blank line", { title: "first\n\nsecond" }],
    ["digits and a boolean word stay text", { year: "2", citeKey: "true", source: "2020" }],
    ["empty values", { citeKey: "", author: "", year: "", title: "", source: "" }],
  ])("a citation and a bibliography keep %s", (_name, fields) => {
    const attrs = cite(fields);
    const first = opened("");
    first.editor.commands.setContent({
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "text", text: "As shown " }, { type: "citation", attrs }, { type: "text", text: " before." }] },
        { type: "bibliography" },
      ],
    });
    const saved = first.codec.write(first.editor.state.doc);
    const again = opened(saved);
    const doc = again.editor.state.doc;
    expect(doc.child(0).textContent).toBe("As shown  before.");
    expect(doc.child(0).toJSON().content[1]).toEqual({ type: "citation", attrs });
    expect(doc.child(1).type.name).toBe("bibliography");
    expect(again.codec.write(doc)).toBe(saved);
  });
});
