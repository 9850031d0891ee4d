import { Editor } from "@tiptap/core";
import Highlight from "@tiptap/extension-highlight";
import { TableKit } from "@tiptap/extension-table";
import StarterKit from "@tiptap/starter-kit";
import { closeHistory } from "@tiptap/pm/history";
import type { Transaction } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import { afterAll, describe, expect, it, vi } from "vitest";
import { LinkMark } from "./linkMark";
import { ChangesInPieces, finishChanges } from "./changeInPieces";
import { PastedMarks } from "./pastedMarks";

// The editor's own way of running the paste rules, on the document after the paste, is the
// reference: a paste must give the same document here.
const extensions = [StarterKit.configure({ link: false }), Highlight, LinkMark];
const ours = new Editor({ extensions: [...extensions, PastedMarks, ChangesInPieces] });
const theirs = new Editor({ extensions });
afterAll(() => [ours, theirs].forEach((editor) => editor.destroy()));

// As the window hands it over, so that where the piece was copied from is seen.
const handOver = (editor: Editor, text?: string, html?: string) => {
  const paste = new Event("paste", { bubbles: true, cancelable: true });
  const data: Record<string, string | undefined> = { "text/html": html, "text/plain": text };
  Object.defineProperty(paste, "clipboardData", { value: { getData: (type: string) => data[type] ?? "" } });
  editor.view.dom.dispatchEvent(paste);
};

// Pasted at the end, at a place or over a selection.
type Paste = { into?: string; at?: number | { from: number; to: number }; text?: string; html?: string };
const pasted = (editor: Editor, { into = "", at, text, html }: Paste) => {
  editor.commands.setContent(into);
  // The paste is an undo step of its own.
  editor.view.dispatch(closeHistory(editor.state.tr));
  if (at === undefined) editor.commands.focus("end");
  else editor.commands.setTextSelection(at);
  handOver(editor, text, html);
  return editor.getJSON();
};
const same = (paste: Paste) => expect(pasted(ours, paste), JSON.stringify(paste)).toEqual(pasted(theirs, paste));

describe("a paste gives the document the editor's own paste rules give", () => {
  it.each<[string, Paste]>([
    ["marks and addresses in lines", { text: "see https://example.org/a and **bold**, _it_, `code`, ~~gone~~, ==lit==\nnext www.example.com line\n\n__b__ *i*" }],
    ["into the middle of a paragraph", { into: "<p>xy</p>", at: 2, text: "**b** c\nd **e**" }],
    ["one line into a paragraph", { into: "<p>xy</p>", at: 2, text: "foo **b** www.example.com" }],
    ["only the pasted text is read", { into: "<p>a*</p>", at: 3, text: "*b** c" }],
    ["into a code block", { into: "<pre><code>ab</code></pre>", at: 2, text: "**b** https://example.org/" }],
    ["into a list", { into: "<ul><li><p>ab</p></li></ul>", at: 3, text: "**a**\n\n`b` c" }],
    ["a typed address before the paste", { into: "<p>visit www.example.com</p>", text: "\nthe **next** line" }],
    ["a Markdown link", { text: "[a link](https://example.org/) **x**" }],
    ["inline HTML", { into: "<p>xy</p>", at: 2, html: "<b>x</b> **y** https://example.org/" }],
    ["HTML blocks", { html: '<p>see <a href="https://example.org/">there </a>and www.example.com **b**</p><pre><code>**c**</code></pre><ul><li><p>~~d~~</p></li></ul>' }],
    // A match the rule refuses (its mark may not go on code) drops the rule's changes to the whole paste.
    ["a refused match", { html: "<p><code>x **a** y</code> **b**</p><p>**c** _d_</p>" }],
    ["HTML copied from an editor", { html: '<p data-pm-slice="1 1 []">**b** https://example.org/</p>' }],
  ])("%s", (_name, paste) => same(paste));

  it("on Markdown texts made at random", () => {
    const pieces = ["**", "_", "`", "~~", "==", "*", "https://example.org/p", "www.example.com", " ", "word", "\n", "[t](https://x.org)", ".", "__"];
    let seed = 11;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % pieces.length;
    for (let i = 0; i < 60; i++) {
      const text = Array.from({ length: 60 }, () => pieces[next()]).join("");
      same({ into: i % 2 ? "<p>start of a line </p>" : "", text });
    }
  });
});

// The marks go in with the paste itself, in its one step, whatever the editor's options said.
it("a paste is one step, with its marks", () => {
  const steps: number[] = [];
  const record = ({ transaction, appendedTransactions }: { transaction: Transaction; appendedTransactions: Transaction[] }) =>
    steps.push([transaction, ...appendedTransactions].reduce((count, tr) => count + tr.steps.length, 0));
  const editor = new Editor({ extensions: [...extensions, PastedMarks], enablePasteRules: true, content: "<p>start</p>" });
  editor.commands.focus("end");
  editor.on("transaction", record);
  editor.view.pasteText(" **a** and `b` at https://example.org/");
  expect(steps).toEqual([1]);
  expect(editor.getHTML()).toContain("start <strong>a</strong> and <code>b</code> at <a ");
  editor.destroy();
});

const lines = Array.from({ length: 420 }, (_, i) => `Line ${i}: the **quick** fox _jumps_ over \`lazy\` https://example.com/${i} and ~~more~~.`);
const longPaste = { into: "<p>xy</p>", at: 2, text: lines.join("\n") };
// Its first and last lines go in first; the lines between follow a piece at a time.
const begun = (editor: Editor) =>
  new Promise<void>((resolve) => {
    const seen = ({ transaction }: { transaction: Transaction }) => {
      if (!transaction.getMeta("paste")) return;
      editor.off("transaction", seen);
      resolve();
    };
    editor.on("transaction", seen);
  });
const pastedIn = (editor: Editor) => vi.waitFor(() => expect(editor.getText()).toContain("Line 418"), { timeout: 10000 });

// Once our paste is all in, the same document and caret as the editor's own paste with `edit` made
// after it.
async function asEditedAfter(paste: Paste, edit: (editor: Editor) => void) {
  await pastedIn(ours);
  pasted(theirs, paste);
  edit(theirs);
  expect(ours.getJSON()).toEqual(theirs.getJSON());
  expect(ours.state.selection.toJSON()).toEqual(theirs.state.selection.toJSON());
}

describe("a long paste is marked over the page's turns, then goes in as one paste", () => {
  const paste = longPaste;

  it("with the marks the editor's own paste rules give, in one undo step", async () => {
    const changes: Transaction[] = [];
    const record = ({ transaction }: { transaction: Transaction }) => void (transaction.docChanged && changes.push(transaction));
    pasted(ours, paste);
    ours.on("transaction", record);
    expect(ours.getText()).toBe("xy");
    await pastedIn(ours);
    ours.off("transaction", record);
    expect(ours.getJSON()).toEqual(pasted(theirs, paste));
    expect(changes.length).toBeGreaterThan(1);
    expect(changes.every((tr) => tr.getMeta("paste") === true)).toBe(true);
    ours.commands.undo();
    expect(ours.getText()).toBe("xy");
  });

  // Edits and clicks made meanwhile, each made after the paste in the editor's own way: the same
  // document, the same caret.
  it.each<[string, Paste, (editor: Editor) => void]>([
    ["an edit before it", paste, (editor) => editor.commands.insertContentAt(1, "typed ")],
    ["a click before it", paste, (editor) => editor.commands.setTextSelection(1)],
    ["text typed at the caret", paste, (editor) => editor.commands.insertContent("typed")],
    ["text typed over the selection", { ...paste, into: "<p>x selected y</p>", at: { from: 3, to: 11 } }, (editor) => editor.commands.insertContent("typed")],
  ])("where it was pasted, after %s", async (_name, paste, edit) => {
    pasted(ours, paste);
    edit(ours);
    await asEditedAfter(paste, edit);
  });
  // Marking a long piece can take longer than the history's grouping of quick edits, and typed
  // text became an undo step of its own, before the paste's. Undone meanwhile, the typing is no
  // undo step the paste can join.
  it.each<[string, (editor: Editor) => void, RegExp]>([
    ["text typed", (editor) => editor.commands.insertContent("t"), /^xLine 0.*Line 419.*ty$/s],
    ["text typed and undone", (editor) => editor.commands.insertContent("t") && editor.commands.undo(), /^xLine 0.*Line 419.*y$/s],
  ])("with %s meanwhile, one undo takes the paste out", async (_name, edit, landed) => {
    pasted(ours, paste);
    edit(ours);
    const now = Date.now();
    const later = vi.spyOn(Date, "now").mockImplementation(() => now + 1000);
    try {
      await pastedIn(ours);
    } finally {
      later.mockRestore();
    }
    expect(ours.getText()).toMatch(landed);
    ours.commands.undo();
    expect(ours.getText()).toBe("xy");
  });
});

describe("a long paste's lines between its first and last go in a piece at a time", () => {
  // Made while the pieces go in, then made after the paste in the editor's own way: the same
  // document, the same caret.
  it.each<[string, (editor: Editor) => void]>([
    ["text typed at the caret", (editor) => editor.commands.insertContent("typed")],
    ["an edit before the paste", (editor) => editor.commands.insertContentAt(1, "typed ")],
    ["an edit after the paste", (editor) => editor.commands.insertContentAt(editor.state.doc.content.size - 1, " end")],
    ["a click into the paste", (editor) => editor.commands.setTextSelection(5)],
  ])("with %s meanwhile", async (_name, edit) => {
    const first = begun(ours);
    pasted(ours, longPaste);
    await first;
    expect(ours.getText()).not.toContain("Line 418");
    edit(ours);
    await asEditedAfter(longPaste, edit);
  });

  it("an edit made meanwhile is in the paste's undo step, so that one undo takes the whole paste out", async () => {
    const first = begun(ours);
    pasted(ours, longPaste);
    await first;
    ours.commands.insertContentAt(1, "typed ");
    await pastedIn(ours);
    ours.commands.undo();
    expect(ours.getText()).toBe("xy");
  });

  it("an undo meanwhile takes the whole paste out, and a redo brings it all back", async () => {
    const first = begun(ours);
    pasted(ours, longPaste);
    await first;
    ours.commands.undo();
    await vi.waitFor(() => expect(ours.getText()).toBe("xy"));
    ours.commands.redo();
    expect(ours.getJSON()).toEqual(pasted(theirs, longPaste));
  });

  it("a piece copied from an editor, unmarked", async () => {
    const html = `<p data-pm-slice="1 1 []">${lines.join("</p><p>")}</p>`;
    ours.chain().setContent("<p>xy</p>").setTextSelection(2).run();
    handOver(ours, undefined, html);
    expect(ours.getText()).not.toContain("Line 418");
    await pastedIn(ours);
    expect(ours.getJSON()).toEqual(pasted(theirs, { into: "<p>xy</p>", at: 2, html }));
  });

  it("what is still to come goes in at once when the document is read whole", async () => {
    const first = begun(ours);
    pasted(ours, longPaste);
    await first;
    finishChanges(ours);
    expect(ours.getJSON()).toEqual(pasted(theirs, longPaste));
  });

  it("deleted around the place meanwhile, the rest goes too", async () => {
    const first = begun(ours);
    pasted(ours, longPaste);
    await first;
    ours.chain().selectAll().deleteSelection().run();
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(ours.getText()).toBe("");
  });
});

// Into a table, the table's own handler takes a piece pasted over selected cells as it is given it:
// it is marked at once, long or not.
it("a long piece pasted over selected cells is marked as it is pasted", () => {
  const editor = new Editor({ extensions: [...extensions, TableKit, PastedMarks] });
  editor.commands.setContent("<table><tbody><tr><td><p>a</p></td><td><p>d</p></td></tr></tbody></table>");
  editor.view.dispatch(editor.state.tr.setSelection(CellSelection.create(editor.state.doc, 2, 7)));
  handOver(editor, Array.from({ length: 600 }, (_, i) => `row ${i} **b** and a longer text in it, long enough for a long piece`).join("\n"));
  expect(editor.getHTML()).toContain("<p>row 599 <strong>b</strong> and a longer text in it, long enough for a long piece</p>");
  editor.destroy();
});
