import { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import * as Y from "yjs";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { cutForPage } from "../layout/pageBreak";
import { bindEditor, sessionDocument } from "./sharedDocument";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function editorWith(html: string) {
  const editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor;
}

// The starter brings its text, the joiner nothing; their shared documents pass every update on.
// `cut`: a place where page layout cuts the starter's paragraph in two first.
function sharedPair(html: string, cut?: number) {
  const [starter, joiner] = [editorWith(html), editorWith("")];
  if (cut !== undefined) expect(cutForPage(starter.view, cut)).toBe(true);
  const sessions = [sessionDocument(starter, true), sessionDocument(joiner, false)];
  sessions.forEach(({ doc }, i) => doc.on("update", (update: Uint8Array, origin: unknown) => origin !== "peer" && Y.applyUpdate(sessions[1 - i].doc, update, "peer")));
  Y.applyUpdate(sessions[1].doc, Y.encodeStateAsUpdate(sessions[0].doc), "peer");
  bindEditor(starter, sessions[0]);
  bindEditor(joiner, sessions[1]);
  return { starter, joiner };
}

// Types at the end of the text of the `n`th text block.
function typeInBlock(editor: Editor, n: number, text: string) {
  const ends: number[] = [];
  editor.state.doc.descendants((node, position) => {
    if (node.isTextblock) ends.push(position + node.nodeSize - 1);
  });
  const tr = editor.state.tr.setSelection(TextSelection.create(editor.state.doc, ends[n]));
  editor.view.dispatch(tr.insertText(text));
}

const RICH =
  '<h2>Title</h2><p>Some <strong>bold</strong> and <a href="https://example.com">a link</a>.</p>' +
  "<ul><li><p>first</p></li><li><p>second</p></li></ul>" +
  "<table><tr><th><p>a</p></th><th><p>b</p></th></tr><tr><td><p>c</p></td><td><p>d</p></td></tr></table>" +
  "<pre><code>let x = 1;</code></pre><p>The end.</p>";

describe("a shared document started from the editor's text", () => {
  it.each([
    ["a heading", 0],
    ["a paragraph with marks", 1],
    ["a list item", 3],
    ["a table cell", 6],
    ["a code block", 8],
    ["the last paragraph", 9],
  ])("carries edits both ways in %s, each landing in the same block on both sides", (_name, block) => {
    const { starter, joiner } = sharedPair(RICH);
    expect(joiner.getHTML()).toBe(starter.getHTML());
    typeInBlock(joiner, block, " from the joiner");
    typeInBlock(starter, block, " from the starter");
    expect(starter.getHTML()).toBe(joiner.getHTML());
    let text = "";
    starter.state.doc.descendants((node) => {
      if (node.isTextblock && text === "" && node.textContent.includes("from the joiner")) text = node.textContent;
    });
    expect(text).toMatch(/from the joiner from the starter$/);
  });

  it("takes a paragraph that page layout cut in two to the joiner whole, and still carries edits both ways", () => {
    const { starter, joiner } = sharedPair("<p>one two</p><p>three</p>", 5);
    expect(joiner.getHTML()).toBe("<p>one two</p><p>three</p>");
    typeInBlock(joiner, 0, "!");
    typeInBlock(starter, 1, "?");
    expect(joiner.getHTML()).toBe("<p>one two!</p><p>three?</p>");
    expect(starter.getHTML()).toBe(joiner.getHTML());
  });
});
