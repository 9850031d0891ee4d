import { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { afterEach, describe, expect, it } from "vitest";
import { pageBreakKey, pageBreakStorage, pageCuts } from "../../layout/pageBreak";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { finishChanges } from "../rich/changeInPieces";
import { replaceAll, replaceAllInPieces } from "./replaceAll";
import { replaceMatches, searchDocument, separateMatches } from "./searchDocument";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function editorWith(html: string) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor;
}

const plain = { caseSensitive: false, wholeWord: false };
const matchesOf = (editor: Editor, query: string) => separateMatches(searchDocument(editor, query, plain));

// The steps one by one, as a single replacement makes them, beside all at once.
function bothWays(editor: Editor, query: string, replacement: string) {
  const matches = matchesOf(editor, query);
  const oneByOne = replaceMatches(editor.state.tr, matches, replacement);
  const atOnce = replaceAll(editor.state, matches, replacement);
  return { oneByOne, atOnce };
}

describe("replacing every match", () => {
  it.each([
    ["several matches in several paragraphs", "<p>a fox, a fox</p><p>no</p><p>fox</p>", "fox", "cat"],
    ["a replacement that holds the query", "<p>aXa</p><p>a</p>", "a", "aa"],
    ["deleting, whole text nodes among them", "<p>fox</p><p>x <strong>fox</strong> y fox</p>", "fox", ""],
    ["inside and at the edges of marks", '<p><strong>fox</strong>fox <em>a fox b</em> <a href="https://e.com">fox</a> <a href="https://e.com">the fox</a>!</p>', "fox", "cat"],
    ["a link's end before more of the same link", '<p><a href="https://e.com">fox</a><a href="https://e.com"><strong>x</strong></a></p>', "fox", "cat"],
    ["lists, quotes and table cells", "<ul><li><p>fox</p></li><li><p>b fox</p></li></ul><blockquote><p>fox</p></blockquote><table><tr><td><p>fox</p></td><td><p>c</p></td></tr></table><p>fox</p>", "fox", "dog"],
    ["code", "<pre><code>let fox = fox + 1;</code></pre><p>fox</p>", "fox", "n"],
    ["around a line break", "<p>a fox<br>fox b<br><br>fox</p>", "fox", "cat"],
  ])("%s: the same document as the steps one by one", (_name, html, query, replacement) => {
    const { oneByOne, atOnce } = bothWays(editorWith(html), query, replacement);
    expect(atOnce.doc.toJSON()).toEqual(oneByOne.doc.toJSON());
    expect(atOnce.doc.textContent).not.toBe(editorWith(html).state.doc.textContent);
  });

  it.each([
    ["before every match", 1],
    ["at a match's start", 3],
    ["inside a match", 4],
    ["at a match's end", 6],
    ["between matches", 13],
    ["after the last", 30],
  ])("keeps a caret %s where the steps would put it", (_name, place) => {
    const editor = editorWith("<p>a fox, a fox</p><p>no fox</p><p>the end</p>");
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, place)));
    const { oneByOne, atOnce } = bothWays(editor, "fox", "dog!");
    expect(atOnce.selection.toJSON()).toEqual(oneByOne.selection.toJSON());
  });

  it("keeps page layout's cuts, so cut paragraphs are still written whole", () => {
    const editor = editorWith("<p>one fox</p><p>two fox</p><p>three fox</p><p>four</p>");
    const cut = editor.state.doc.child(0).nodeSize;
    editor.view.dispatch(editor.state.tr.setMeta(pageBreakKey, { add: cut }));
    expect(pageCuts(editor.state)).toEqual([cut]);
    editor.view.dispatch(replaceAll(editor.state, matchesOf(editor, "fox"), "wolf"));
    expect(pageCuts(editor.state)).toEqual([cut + 1]);
    expect(editor.getText()).toBe("one wolf\n\ntwo wolf\n\nthree wolf\n\nfour");
  });

  it("is undone in one step", () => {
    const editor = editorWith("<p>a fox</p><ul><li><p>fox</p></li></ul><p>fox b</p>");
    const before = editor.state.doc;
    editor.view.dispatch(replaceAll(editor.state, matchesOf(editor, "fox"), "cat"));
    expect(editor.getText()).not.toContain("fox");
    editor.commands.undo();
    expect(editor.state.doc.eq(before)).toBe(true);
  });

  it("in suggesting mode records each replacement as a suggested edit", () => {
    const editor = editorWith("<p>a fox</p><p>the fox</p>");
    editor.commands.setSuggesting(true);
    editor.view.dispatch(replaceAll(editor.state, matchesOf(editor, "fox"), "cat"));
    const edits: string[] = [];
    editor.state.doc.descendants((node) => {
      const mark = node.marks.find((candidate) => candidate.attrs.editType);
      if (node.isText && mark) edits.push(`${mark.attrs.editType}:${node.text}`);
    });
    expect(edits).toEqual(["delete:fox", "insert:cat", "delete:fox", "insert:cat"]);
  });
});

describe("replacing thousands of matches a piece at a time", () => {
  // Three matches a paragraph: pieces end inside paragraphs unless they take them whole.
  const html = Array.from({ length: 1000 }, (_, i) => `<p>${i}: a fox, a fox and a <strong>fox</strong></p>`).join("");
  // The same edit made before replacing every match at once.
  const atOnce = (edit: (editor: Editor) => void) => {
    const editor = editorWith(html);
    editor.commands.setTextSelection(40);
    edit(editor);
    editor.view.dispatch(replaceAll(editor.state, matchesOf(editor, "fox"), "cat"));
    return editor;
  };
  const inPieces = (editor: Editor) => replaceAllInPieces(editor, matchesOf(editor, "fox"), "cat", (tr) => tr);

  it.each<[string, (editor: Editor) => void]>([
    ["nothing", () => undefined],
    ["text typed at the start", (editor) => editor.commands.insertContentAt(1, "typed ")],
    ["a match changed", (editor) => editor.commands.insertContentAt(editor.state.doc.content.size - 3, "i")],
    ["text deleted across paragraphs and matches", (editor) => editor.commands.deleteRange({ from: 20000, to: 20100 })],
  ])("with %s meanwhile, the document and caret of replacing every match at once", async (_name, edit) => {
    const editor = editorWith(html);
    editor.commands.setTextSelection(40);
    const changes: unknown[] = [];
    editor.on("transaction", ({ transaction }) => void (transaction.docChanged && changes.push(transaction)));
    const replaced = inPieces(editor);
    edit(editor);
    await replaced;
    const reference = atOnce(edit);
    expect(editor.getJSON()).toEqual(reference.getJSON());
    expect(editor.state.selection.toJSON()).toEqual(reference.state.selection.toJSON());
    expect(changes.length).toBeGreaterThan(2);
  });

  it("is undone in one step, also when undone before it is all in", async () => {
    const editor = editorWith(html);
    const before = editor.state.doc;
    await inPieces(editor);
    editor.commands.undo();
    expect(editor.state.doc.eq(before)).toBe(true);
    editor.commands.redo();
    const replaced = editor.state.doc;
    editor.commands.undo();
    const again = inPieces(editor);
    editor.commands.undo();
    await again;
    expect(editor.state.doc.eq(before)).toBe(true);
    editor.commands.redo();
    expect(editor.state.doc.eq(replaced)).toBe(true);
  });

  it("in document layout, at once: the pages after each piece would be laid out again", () => {
    const editor = editorWith(html);
    pageBreakStorage(editor).hooks = { isDocLayout: () => true, contentHeight: () => 0, breakGap: () => 0, scale: () => 1, onPageCount: () => undefined };
    void inPieces(editor);
    expect(editor.getText()).not.toContain("fox");
  });

  it("puts the rest in at once when the document is read whole", () => {
    const editor = editorWith(html);
    void inPieces(editor);
    finishChanges(editor);
    expect(editor.getText()).not.toContain("fox");
  });
});
