import type { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { Selection, type Transaction } from "@tiptap/pm/state";
import { nextSliceSize } from "../../support/sliceSize";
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

// The same for a long document, a run of its blocks at a time with `pause` awaited between them,
// each run sized to go in within about `sliceMs`; the engine lays each out in the pause. Building
// the view of a long document in one go held the window for half a second. Each run replaces what
// the engine appended after the last one (a paragraph after a closing list or table). With
// `updateAtEnd` the last piece tells the editor's owner of the new text, as an edit does.
export async function showOpenedInPieces(editor: Editor, opened: PMNode, pause: () => Promise<void>, sliceMs: number, updateAtEnd = false) {
  const blocks = opened.content.content;
  let end = 0;
  let count = FIRST_PIECE_BLOCKS;
  for (let from = 0; ; ) {
    const started = performance.now();
    const piece = Fragment.fromArray(blocks.slice(from, from + count));
    const tr = editor.state.tr.replaceWith(end, editor.state.doc.content.size, piece);
    putIn(editor, from === 0 ? tr.setSelection(Selection.atStart(tr.doc)) : tr, updateAtEnd && from + piece.childCount >= blocks.length);
    // Measured as it now stands: the engine may have mended a block of it (a table's short row).
    const doc = editor.state.doc;
    for (const last = from + piece.childCount; from < last; from++) end += doc.child(from).nodeSize;
    if (from >= blocks.length) return;
    count = nextSliceSize(count, started, sliceMs);
    await pause();
  }
}
