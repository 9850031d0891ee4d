import type { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Selection, type Transaction } from "@tiptap/pm/state";
import { nextSliceSize } from "../../support/sliceSize";
import { isList, isQuote, isTable } from "../convert/nodeKinds";
import type { ArrivingBlocks } from "./arrivingBlocks";
import { markOpened } from "./openingGuard";
import { withoutScrollKeeping } from "./scrollKeeping";

// Neither an opened document nor the fixes the engine appends to it (a trailing paragraph) are
// edits: no update, nothing to undo. Nor is it typing: a web address in it stays text, as the
// file has it, not made a link.
function putIn(editor: Editor, tr: Transaction, update = false) {
  withoutScrollKeeping(editor.view.dom, () =>
    editor.view.dispatch(markOpened(tr).setMeta("preventUpdate", !update).setMeta("addToHistory", false).setMeta("preventAutolink", true)),
  );
}

// Puts an opened document into the editor with the caret at its start.
export function showOpenedDocument(editor: Editor, opened: PMNode) {
  const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, opened.content);
  putIn(editor, tr.setSelection(Selection.atStart(tr.doc)));
}

const FIRST_PIECE_BLOCKS = 64;
// A run into a long block brings at least this part of the children already in.
const LONG_BLOCK_GROWTH = 32;

// The parts of a block that can go in a run at a time: a list's items, a table's rows, a quote's
// blocks, a paragraph's lines and breaks, the lines of a block of code (its one text, cut after
// each line feed); none of other blocks.
interface Parts {
  count: number;
  slice: (from: number, to: number) => Fragment;
}
const partsOfBlock = new WeakMap<PMNode, Parts>();
function partsOf(block: PMNode): Parts {
  let parts = partsOfBlock.get(block);
  if (parts) return parts;
  if (block.type.name === "codeBlock" && block.childCount === 1) {
    const text = block.textContent;
    const starts = [0];
    for (let at = text.indexOf("\n"); at >= 0 && at + 1 < text.length; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
    starts.push(text.length);
    parts = { count: starts.length - 1, slice: (from, to) => Fragment.from(block.type.schema.text(text.slice(starts[from], starts[to]))) };
  } else {
    const many = isList(block) || isTable(block) || isQuote(block) || block.type.name === "paragraph";
    parts = { count: many ? block.childCount : 0, slice: (from, to) => Fragment.fromArray(block.content.content.slice(from, to)) };
  }
  partsOfBlock.set(block, parts);
  return parts;
}

// One list, table, quote or block of code can be most of a file (an outline, a table of data, a
// quoted thread, a pasted log), and one paragraph all of a plain text of lines (a log): one longer
// than a first run goes in a run of its parts at a time, as blocks do.
const isLongBlock = (block: PMNode) =>
  (block.childCount > FIRST_PIECE_BLOCKS || block.type.name === "codeBlock") && partsOf(block).count > FIRST_PIECE_BLOCKS;

// The same for a long document, a run of its blocks at a time with `pause` awaited between them,
// each run sized to go in within about `sliceMs`; the engine lays each out in the pause. Building
// the view of a long document in one go held the window for half a second. A run takes the blocks
// arrived so far, so the first are shown while the rest is still being read. Each run replaces
// what the engine appended after the last one (a paragraph after a closing list or table); a long
// list, table, quote, paragraph or block of code grows by a run of its parts at a time, and is the
// opened node itself once whole. With `updateAtEnd` the last piece of a document that has arrived
// whole tells the editor's owner of the new text, as an edit does.
export async function showOpenedInPieces(editor: Editor, opened: ArrivingBlocks, pause: () => Promise<void>, sliceMs: number, updateAtEnd = false) {
  const { blocks } = opened;
  // Where the first block not wholly in starts, its index, and how many of its items are in.
  let end = 0;
  let index = 0;
  let items = 0;
  let count = FIRST_PIECE_BLOCKS;
  for (;;) {
    while (index === blocks.length && !opened.whole) await opened.arrival();
    if (index === blocks.length) return;
    const started = performance.now();
    const tr = editor.state.tr;
    const size = tr.doc.content.size;
    let next = index;
    let nextItems = 0;
    const long = blocks[index];
    if (!isLongBlock(long)) {
      const run: PMNode[] = [];
      while (next < blocks.length && run.length < count && !isLongBlock(blocks[next])) run.push(blocks[next++]);
      tr.replaceWith(end, size, Fragment.fromArray(run));
    } else {
      const parts = partsOf(long);
      nextItems = Math.min(items + count, parts.count);
      const children = parts.slice(items, nextItems);
      if (nextItems === parts.count) {
        // Whole, the opened node itself.
        tr.replaceWith(end, size, long);
        [next, nextItems] = [index + 1, 0];
      } else if (items === 0) {
        tr.replaceWith(end, size, long.copy(children));
      } else {
        // Only the new children go in, so what looks at the change looks at them alone, not at
        // the whole block again on every run.
        const blockEnd = end + tr.doc.child(index).nodeSize;
        tr.delete(blockEnd, size).insert(blockEnd - 1, children);
      }
    }
    const first = index === 0 && items === 0;
    putIn(editor, first ? tr.setSelection(Selection.atStart(tr.doc)) : tr, updateAtEnd && opened.whole && next === blocks.length);
    // Measured as it now stands: the engine may have mended a block of it (a table's short row).
    const doc = editor.state.doc;
    for (; index < next; index++) end += doc.child(index).nodeSize;
    items = nextItems;
    if (index === blocks.length && opened.whole) return;
    count = nextSliceSize(count, started, sliceMs);
    // A run into a long block also costs the view's pass over the children already in, which
    // sizing by time alone took for the new children's: runs shrank to one child, each as dear,
    // and a table of a few thousand rows took minutes to go in.
    count = Math.max(count, Math.ceil(items / LONG_BLOCK_GROWTH));
    await pause();
  }
}
