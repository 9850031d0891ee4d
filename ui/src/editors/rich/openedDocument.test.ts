import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../convert/contentFormat";
import { ArrivingBlocks } from "./arrivingBlocks";
import { showOpenedDocument, showOpenedInPieces } from "./openedDocument";
import { guardOpening } from "./openingGuard";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function newEditor() {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  editors.push(editor);
  return editor;
}

const read = (editor: Editor, markdown: string) => new ContentCodec("markdown").read(markdown, editor.schema);

// Long enough for runs of one block after the first; each sample ends on a block the engine follows
// with a paragraph of its own when it ends the document.
const SAMPLES = [
  ["a list", "Some text.\n\n- one\n- two\n"],
  ["a heading", "Some text.\n\n## A heading\n"],
  ["a quote", "Some text.\n\n> quoted\n"],
  ["a rule", "Some text.\n\n---\n"],
  ["a table", "Some text.\n\n| a | b |\n| - | - |\n| 1 | 2 |\n"],
  ["code", "Some text.\n\n```js\nlet x = 1;\n```\n"],
  // Which the engine mends, one cell longer, after the run that brings it.
  ["a table with a short row", "Some text.\n\n<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>\n"],
];

describe("a long document put in a piece at a time", () => {
  it.each(SAMPLES)("is the document put in whole, with runs ending on %s", async (_name, sample) => {
    const markdown = `${sample}\n`.repeat(100);
    const whole = newEditor();
    showOpenedDocument(whole, read(whole, markdown));
    const pieces = newEditor();
    let updates = 0;
    let pauses = 0;
    pieces.on("update", () => updates++);
    await showOpenedInPieces(pieces, ArrivingBlocks.of(read(pieces, markdown)), async () => void pauses++, 0);
    expect(pauses).toBeGreaterThan(100);
    expect(pieces.getJSON()).toEqual(whole.getJSON());
    expect(pieces.state.selection.from).toBe(whole.state.selection.from);
    expect(updates).toBe(0);
    expect(pieces.can().undo()).toBe(false);
  });
});

// Lists of many items, a table of many rows, a quote of many paragraphs, a paragraph and a block
// of code of many lines, first, between paragraphs and last, each going in over several runs.
const items = (count: number, item: (index: number) => string) => Array.from({ length: count }, (_, index) => item(index)).join("\n");
const LONG_BLOCKS = [
  items(150, (index) => `- item ${index}${index % 40 === 0 ? "\n  - nested\n  - again" : ""}`),
  "A paragraph.",
  items(120, (index) => `${index + 3}. numbered ${index}`),
  "Another paragraph.",
  items(100, (index) => `- [${index % 3 ? " " : "x"}] task ${index}`),
  `| name | value |\n| --- | ---: |\n${items(100, (index) => `| row ${index} | ${index * 7} |`)}`,
  items(100, (index) => `> quoted ${index}\n>`),
  items(200, (index) => `line ${index} of a log\\`),
  `\`\`\`\n${items(300, (index) => `code line ${index}`)}\n\`\`\``,
].join("\n\n");

describe("a document of long lists, tables and quotes put in a piece at a time", () => {
  it("is the document put in whole, each long block the opened node itself", async () => {
    const whole = newEditor();
    showOpenedDocument(whole, read(whole, LONG_BLOCKS));
    const pieces = newEditor();
    const opened = read(pieces, LONG_BLOCKS);
    // Blocks seen partly in between two runs.
    const partly = new Set<string>();
    const pause = async () => {
      const { doc } = pieces.state;
      doc.forEach((block, _offset, index) => {
        const whole = index < opened.childCount ? opened.child(index) : null;
        // Not the empty paragraph the engine puts after a closing list or table.
        if (block.childCount > 0 && block.type === whole?.type && block.content.size < whole.content.size) partly.add(block.type.name);
      });
    };
    let updates = 0;
    pieces.on("update", () => updates++);
    await showOpenedInPieces(pieces, ArrivingBlocks.of(opened), pause, 0, true);
    expect([...partly].sort()).toEqual(["blockquote", "bulletList", "codeBlock", "orderedList", "paragraph", "table", "taskList"]);
    expect(pieces.getJSON()).toEqual(whole.getJSON());
    expect(updates).toBe(1);
    opened.forEach((block, _offset, index) => expect(pieces.state.doc.child(index)).toBe(block));
  });
});

describe("a long block put in a run at a time", () => {
  // What the editor's plugins look at after each run.
  it("changes only the new children in each run, not the whole block again", async () => {
    const editor = newEditor();
    let changed = 0;
    editor.on("transaction", ({ transaction }) =>
      transaction.mapping.maps.forEach((map) => map.forEach((oldStart, oldEnd, start, end) => void (changed += oldEnd - oldStart + end - start))),
    );
    await showOpenedInPieces(editor, ArrivingBlocks.of(read(editor, items(2000, (index) => `- item ${index}`))), async () => {}, 0);
    expect(editor.state.doc.firstChild!.childCount).toBe(2000);
    expect(changed).toBeLessThan(4 * editor.state.doc.content.size);
  });

  // As when the view's pass over the children already in takes the whole slice.
  it("goes in in runs that grow with what is in, not one child a run", async () => {
    const editor = newEditor();
    let pauses = 0;
    await showOpenedInPieces(editor, ArrivingBlocks.of(read(editor, items(4000, (index) => `- item ${index}`))), async () => void pauses++, 0);
    expect(editor.state.doc.firstChild!.childCount).toBe(4000);
    expect(pauses).toBeLessThan(200);
  });
});

describe("an editor guarded while its document goes in", () => {
  it("takes no edit and no typing until released, then both", () => {
    const editor = newEditor();
    showOpenedDocument(editor, read(editor, "Opened."));
    const typing = () => {
      const event = new InputEvent("beforeinput", { inputType: "insertText", data: "x", cancelable: true });
      editor.view.dom.dispatchEvent(event);
      return event.defaultPrevented;
    };
    const release = guardOpening(editor);
    editor.commands.insertContentAt(1, "Typed ");
    expect(editor.getText()).toBe("Opened.");
    expect(typing()).toBe(true);
    showOpenedDocument(editor, read(editor, "Opened again."));
    expect(editor.getText()).toBe("Opened again.");
    release();
    editor.commands.insertContentAt(1, "Typed ");
    expect(editor.getText()).toBe("Typed Opened again.");
    expect(typing()).toBe(false);
  });
});

describe("a document put in as it is read", () => {
  const nextTimer = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("shows the blocks arrived so far, waits for the rest, and is the document read whole", async () => {
    const whole = newEditor();
    showOpenedDocument(whole, read(whole, LONG_BLOCKS));
    const pieces = newEditor();
    const opened = read(pieces, LONG_BLOCKS);
    const arriving = new ArrivingBlocks();
    // Blocks in the editor beyond those arrived, at any pause.
    let ahead = 0;
    const pause = async () => {
      ahead = Math.max(ahead, pieces.state.doc.childCount - arriving.blocks.length);
    };
    const reading = (async () => {
      for (let index = 0; index < opened.childCount; index += 2) {
        await nextTimer();
        arriving.add(opened.content.content.slice(index, index + 2));
      }
      await nextTimer();
      arriving.end(opened);
    })();
    let updates = 0;
    pieces.on("update", () => updates++);
    await showOpenedInPieces(pieces, arriving, pause, 0);
    await reading;
    // At most the paragraph the engine puts after a closing list or table.
    expect(ahead).toBeLessThanOrEqual(1);
    expect(pieces.getJSON()).toEqual(whole.getJSON());
    expect(updates).toBe(0);
    expect(pieces.can().undo()).toBe(false);
  });

  it("stops with the reading's error, what arrived before it in", async () => {
    const editor = newEditor();
    const opened = read(editor, "One.\n\nTwo.\n\nThree.\n");
    const arriving = new ArrivingBlocks();
    arriving.add(opened.content.content.slice(0, 2));
    const showing = showOpenedInPieces(editor, arriving, async () => {}, 0);
    await nextTimer();
    arriving.fail(new Error("not Markdown"));
    await expect(showing).rejects.toThrow("not Markdown");
    expect(editor.getText({ blockSeparator: "|" })).toBe("One.|Two.");
  });
});
