import { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { ArrivingBlocks } from "./arrivingBlocks";
import { LINES_PER_BLOCK, lineEndsKey } from "./lineEnds";
import { showOpenedDocument, showOpenedInPieces } from "./openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

const LINES = Array.from({ length: 30 }, (_, index) => `line ${index}`).join("\n");
const TEXT = `${LINES}\nfirst\nsecond\nthird\n\nnext paragraph\nits second line\n\n\nafter three breaks\n`;

const CODE = `Intro.\n\n\`\`\`\n${LINES}\nfirst\n\nsecond\n\n\nthird\n\`\`\`\n\nAfter.\n`;

function editorWith(text: string, format: "text" | "markdown" = "text") {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  editors.push(editor);
  showOpenedDocument(editor, new ContentCodec(format).read(text, editor.schema));
  return editor;
}

// Where the editor shows line ends, and the line feeds it does not draw.
const decorations = (editor: Editor) => lineEndsKey.getState(editor.state)!.find();
const shown = (editor: Editor) =>
  decorations(editor)
    .filter((end) => end.from === end.to)
    .map((end) => end.from)
    .sort((a, b) => a - b);
const hiddenFeeds = (editor: Editor) =>
  decorations(editor)
    .filter((feed) => feed.from < feed.to)
    .map((feed) => feed.to)
    .sort((a, b) => a - b);

// Where a line ends: after a hard break, or after a line feed in code.
const feedEnds = (doc: PMNode) => {
  const ends: number[] = [];
  doc.descendants((node, pos, parent) => {
    if (node.isText && parent?.type.name === "codeBlock") [...node.text!.matchAll(/\n/g)].forEach((feed) => ends.push(pos + feed.index! + 1));
  });
  return ends;
};
const breakEnds = (doc: PMNode) => {
  const ends = feedEnds(doc);
  doc.descendants((node, pos) => void (node.type.name === "hardBreak" && ends.push(pos + 1)));
  return ends.sort((a, b) => a - b);
};

const at = (editor: Editor, text: string) => {
  let found = -1;
  editor.state.doc.descendants((node, pos) => void (found < 0 && node.isText && node.text!.includes(text) && (found = pos + node.text!.indexOf(text))));
  return found;
};

// The most hard breaks in a row with no line end after them.
const longestRun = (editor: Editor) => {
  const ends = new Set(shown(editor));
  let run = 0;
  let longest = 0;
  for (const end of breakEnds(editor.state.doc)) {
    run = ends.has(end) ? 0 : run + 1;
    longest = Math.max(longest, run);
  }
  return longest;
};

// Line ends stand only after hard breaks, one at a place, and never leave many lines without one.
const expectSound = (editor: Editor) => {
  const ends = shown(editor);
  expect(new Set(ends).size).toBe(ends.length);
  expect(ends.filter((end) => !breakEnds(editor.state.doc).includes(end))).toEqual([]);
  expect(longestRun(editor)).toBeLessThan(3 * LINES_PER_BLOCK);
  expect(hiddenFeeds(editor)).toEqual(feedEnds(editor.state.doc).filter((end) => ends.includes(end)));
};

describe("line ends", () => {
  it("follow every few hard breaks of an opened text", () => {
    const editor = editorWith(TEXT);
    const breaks = breakEnds(editor.state.doc);
    expect(breaks).toHaveLength(35);
    expect(shown(editor)).toEqual(breaks.filter((_end, index) => index % LINES_PER_BLOCK === LINES_PER_BLOCK - 1));
  });

  it.each([
    ["typing in a line", (editor: Editor) => editor.chain().setTextSelection(at(editor, "second") + 2).insertContent("xy").run()],
    ["typing at a line's start", (editor: Editor) => editor.chain().setTextSelection(at(editor, "second")).insertContent("xy").run()],
    ["typing at a line's end", (editor: Editor) => editor.chain().setTextSelection(at(editor, "third")).insertContent("xy").run()],
    ["a new line", (editor: Editor) => editor.chain().setTextSelection(at(editor, "second") + 2).setHardBreak().run()],
    ["a break deleted", (editor: Editor) => editor.commands.deleteRange({ from: at(editor, "second") - 1, to: at(editor, "second") })],
    ["a line deleted with both its breaks", (editor: Editor) => editor.commands.deleteRange({ from: at(editor, "second") - 1, to: at(editor, "third") })],
    ["a paragraph split inside a line", (editor: Editor) => editor.chain().setTextSelection(at(editor, "its second") + 3).splitBlock().run()],
    ["two paragraphs joined", (editor: Editor) => editor.commands.deleteRange({ from: at(editor, "third") + 5, to: at(editor, "next paragraph") })],
    ["lines pasted", (editor: Editor) => editor.chain().setTextSelection(at(editor, "first") + 1).insertContent("a<br>b<br><br>c").run()],
    ["everything replaced", (editor: Editor) => editor.commands.setContent("<p>one<br>two</p><p>three<br>four<br>five</p>")],
    ["the document emptied", (editor: Editor) => editor.commands.clearContent()],
    [
      "a break put in, then text before it, in one transaction",
      (editor: Editor) => {
        const { hardBreak } = editor.schema.nodes;
        editor.view.dispatch(editor.state.tr.insert(at(editor, "after three"), hardBreak.create()).insertText("before ", 1));
      },
    ],
    [
      "many breaks changed in one transaction",
      (editor: Editor) => {
        const tr = editor.state.tr;
        breakEnds(editor.state.doc).reverse().forEach((end) => tr.insertText("-", end).delete(end - 1, end));
        editor.view.dispatch(tr);
      },
    ],
    [
      "many lines pasted",
      (editor: Editor) => editor.chain().setTextSelection(at(editor, "first")).insertContent(`<p>${Array.from({ length: 40 }, (_, index) => `new ${index}`).join("<br>")}</p>`).run(),
    ],
  ])("follow the breaks after %s, and its undo", (_name, edit) => {
    const editor = editorWith(TEXT);
    edit(editor);
    expectSound(editor);
    editor.commands.undo();
    expectSound(editor);
  });

  it.each([
    ["a long quote of lines", "markdown", Array.from({ length: 300 }, (_, index) => `> verse ${index}  \n> its second line  \n> its third`).join("\n>\n")],
    ["a long plain text of lines", "text", Array.from({ length: 1000 }, (_, index) => `line ${index} of a log`).join("\n")],
    ["a long block of code", "markdown", `\`\`\`\n${Array.from({ length: 1000 }, (_, index) => `code line ${index}`).join("\n")}\n\`\`\``],
  ] as const)("follow the breaks of %s put in a run at a time as of one put in whole", async (_name, format, text) => {
    const whole = editorWith(text, format);
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
    editors.push(editor);
    await showOpenedInPieces(editor, ArrivingBlocks.of(new ContentCodec(format).read(text, editor.schema)), async () => {}, 0);
    expect(editor.getJSON()).toEqual(whole.getJSON());
    expect(breakEnds(editor.state.doc).length).toBeGreaterThan(500);
    expect([shown(editor), hiddenFeeds(editor)]).toEqual([shown(whole), hiddenFeeds(whole)]);
    expectSound(editor);
  });

  it.each([
    ["typing in a line", (editor: Editor) => editor.chain().setTextSelection(at(editor, "line 8") + 2).insertContent("xy").run()],
    ["a new line", (editor: Editor) => editor.chain().setTextSelection(at(editor, "line 8")).command(({ tr }) => !!tr.insertText("\n")).run()],
    ["a feed deleted", (editor: Editor) => editor.commands.deleteRange({ from: at(editor, "line 8") - 1, to: at(editor, "line 8") })],
    ["lines deleted", (editor: Editor) => editor.commands.deleteRange({ from: at(editor, "line 3"), to: at(editor, "line 20") })],
    ["lines pasted", (editor: Editor) => editor.chain().setTextSelection(at(editor, "line 2")).command(({ tr }) => !!tr.insertText("a\nb\n\nc\n".repeat(10))).run()],
  ])("follow the line feeds of code after %s, and its undo", (_name, edit) => {
    const editor = editorWith(CODE, "markdown");
    expect(hiddenFeeds(editor)).toEqual(feedEnds(editor.state.doc).filter((_end, index) => index % LINES_PER_BLOCK === LINES_PER_BLOCK - 1));
    edit(editor);
    expectSound(editor);
    editor.commands.undo();
    expectSound(editor);
  });

  // The engine cannot delete a line feed it does not draw.
  it.each([
    ["Backspace after", "Backspace", 0],
    ["Delete before", "Delete", -1],
  ])("take out a line feed not drawn with %s it", (_name, key, offset) => {
    const editor = editorWith(CODE, "markdown");
    const [feed] = hiddenFeeds(editor);
    editor.commands.setTextSelection(feed + offset);
    editor.view.dom.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
    expect(editor.state.doc.textBetween(feed - 7, feed + 5)).toBe("line 7line 8");
    expectSound(editor);
  });
});
