import { Editor } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import * as Y from "yjs";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { cutForPage } from "../layout/pageBreak";
import { bindEditor, bindJoiner, roomTextIn, sessionDocument } from "./sharedDocument";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function editorWith(html: string) {
  const editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor;
}

// Each of the two shared documents passes every update of its own on to the other.
const passUpdates = (docs: Y.Doc[]) =>
  docs.forEach((from, i) => from.on("update", (update: Uint8Array, origin: unknown) => origin !== "peer" && Y.applyUpdate(docs[1 - i], update, "peer")));

// The starter brings its text, the joiner nothing; their shared documents pass every update on.
// `cut`: a place where page layout cuts the starter's paragraph in two first; `pause`: awaited
// between the runs of blocks the starter's shared document is made in.
async function sharedPair(html: string, { cut, pause }: { cut?: number; pause?: () => Promise<boolean> } = {}) {
  const [starter, joiner] = [editorWith(html), editorWith("")];
  if (cut !== undefined) expect(cutForPage(starter.view, cut)).toBe(true);
  const sessions = [(await sessionDocument(starter, true, pause))!, (await sessionDocument(joiner, false))!];
  passUpdates(sessions.map(({ doc }) => doc));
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
  ])("carries edits both ways in %s, each landing in the same block on both sides", async (_name, block) => {
    const { starter, joiner } = await sharedPair(RICH);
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

  it("takes a paragraph that page layout cut in two to the joiner whole, and still carries edits both ways", async () => {
    const { starter, joiner } = await sharedPair("<p>one two</p><p>three</p>", { cut: 5 });
    expect(joiner.getHTML()).toBe("<p>one two</p><p>three</p>");
    typeInBlock(joiner, 0, "!");
    typeInBlock(starter, 1, "?");
    expect(joiner.getHTML()).toBe("<p>one two!</p><p>three?</p>");
    expect(starter.getHTML()).toBe(joiner.getHTML());
  });
});

const LONG = Array.from({ length: 300 }, (_, i) => `<p>paragraph ${i}</p>`).join("");

describe("a long text's shared document, made a run of blocks at a time", () => {
  const blockStart = (editor: Editor, n: number) => {
    let position = 0;
    for (let i = 0; i < n; i++) position += editor.state.doc.child(i).nodeSize;
    return position;
  };

  it.each<[string, (editor: Editor) => void]>([
    ["typing in a block already shared", (editor) => typeInBlock(editor, 0, " meanwhile")],
    ["typing in a block not shared yet", (editor) => typeInBlock(editor, 299, " meanwhile")],
    ["a new block among those shared", (editor) => editor.commands.insertContentAt(blockStart(editor, 10), "<h2>meanwhile</h2>")],
    ["blocks deleted across the end of the first run", (editor) => editor.view.dispatch(editor.state.tr.delete(blockStart(editor, 40), blockStart(editor, 100)))],
  ])("holds %s while it is made, and carries later edits both ways", async (_name, edit) => {
    let pauses = 0;
    const pause = async () => {
      if (pauses++ === 0) edit(editors[0]);
      return true;
    };
    const { starter, joiner } = await sharedPair(LONG, { pause });
    expect(pauses).toBeGreaterThan(1);
    const edited = starter.getHTML();
    expect(edited).not.toBe(LONG);
    expect(joiner.getHTML()).toBe(edited);
    typeInBlock(joiner, 5, " from the joiner");
    typeInBlock(starter, 150, " from the starter");
    expect(starter.getHTML()).toBe(joiner.getHTML());
    expect(starter.getText()).toMatch(/from the joiner[^]*from the starter/);
  });

  it("is given up when a pause answers that it is no longer wanted", async () => {
    expect(await sessionDocument(editorWith(LONG), true, async () => false)).toBeNull();
  });
});

describe("a room's long text reaching one who joins", () => {
  // A starter sharing LONG and a joiner bound to an empty document; `connect` passes the room's
  // text to the joiner, then every update both ways.
  async function joining(pause: () => Promise<void>, wanted = () => true) {
    const [starter, joiner] = [editorWith(LONG), editorWith("<p>the joiner's own</p>")];
    const started = (await sessionDocument(starter, true))!;
    bindEditor(starter, started);
    const doc = new Y.Doc();
    bindJoiner(joiner, doc, pause, wanted);
    const connect = () => {
      passUpdates([started.doc, doc]);
      Y.applyUpdate(started.doc, Y.encodeStateAsUpdate(doc), "peer");
      Y.applyUpdate(doc, Y.encodeStateAsUpdate(started.doc), "peer");
    };
    return { starter, joiner, connect };
  }

  it.each<[string, number | null]>([
    ["nothing changes meanwhile", null],
    ["the starter edits once it is read", 2],
    ["the starter edits between its pieces", 3],
  ])("goes in a run of blocks at a time, then both sides carry edits both ways: %s", async (_name, editAt) => {
    let pauses = 0;
    const { starter, joiner, connect } = await joining(async () => {
      if (++pauses === editAt) typeInBlock(starter, 250, " meanwhile");
    });
    expect(joiner.getText()).toBe("");
    const updates: string[] = [];
    let shown: readonly unknown[] = [];
    joiner.on("update", () => {
      if (updates.push(joiner.getHTML()) === 1) shown = joiner.state.doc.content.content;
    });
    connect();
    await roomTextIn(joiner);
    expect(pauses).toBeGreaterThan(2);
    expect(joiner.getHTML()).toBe(starter.getHTML());
    expect(joiner.getText()).toContain(editAt === null ? "paragraph 299" : "paragraph 250 meanwhile");
    // The tab learns the room's text when it is all in, and what came meanwhile after.
    expect(updates[0]).toContain("paragraph 299");
    expect(updates.length).toBe(editAt === null ? 1 : 2);
    // The blocks shown stay, unless the binding had to make them again.
    const kept = joiner.state.doc.content.content.filter((block, i) => block === shown[i]).length;
    expect(kept === joiner.state.doc.childCount).toBe(editAt === null);
    typeInBlock(joiner, 5, " from the joiner");
    typeInBlock(starter, 150, " from the starter");
    expect(starter.getHTML()).toBe(joiner.getHTML());
    expect(starter.getText()).toMatch(/from the joiner[^]*from the starter/);
  });

  it("shows the whole text but stays unbound when the session ends while it goes in", async () => {
    let live = true;
    const { starter, joiner, connect } = await joining(async () => void (live = false), () => live);
    connect();
    await roomTextIn(joiner);
    expect(joiner.getHTML()).toBe(starter.getHTML());
    typeInBlock(starter, 0, " after");
    expect(joiner.getText()).not.toContain("after");
  });

  it("merges what the joiner typed before the room's text arrived, as the binding does", async () => {
    let pauses = 0;
    const { starter, joiner, connect } = await joining(async () => void pauses++);
    typeInBlock(joiner, 0, "typed early");
    connect();
    await roomTextIn(joiner);
    expect(pauses).toBe(0);
    expect(joiner.getHTML()).toBe(starter.getHTML());
    expect(starter.getText()).toContain("typed early");
  });
});
