import type { Editor } from "@tiptap/core";
import { holdBackgroundWork } from "../../support/backgroundWork";
import { nextTask } from "../../support/nextTurn";
import { pathBaseName, useWorkspaceStore } from "../../workspace";
import type { ContentCodec } from "../convert/contentFormat";
import { ArrivingBlocks } from "./arrivingBlocks";
import { holdIfIncomplete } from "./heldDocument";
import { showOpenedDocument, showOpenedInPieces } from "./openedDocument";
import { guardOpening } from "./openingGuard";
import { withoutScrollKeeping } from "./scrollKeeping";

// Converting a long Markdown text takes seconds, and showing any long document whole held the
// window for as long: above this size a text is converted and shown in slices of at most about
// SLICE_MS, and the window draws and answers between them.
export const SLICED_ABOVE = 32 * 1024;
const SLICE_MS = 40;

const sliced = (text: string) => text.length > SLICED_ABOVE;

// A long Markdown text starts converting (off the page's thread where it can) while its editor
// is still being made.
export function beginOpening(codec: ContentCodec, text: string): ContentCodec {
  if (sliced(text)) codec.beginReading(text, SLICE_MS);
  return codec;
}

// Puts a file's text into the editor and calls `shown` once it is in. A long text goes in a piece
// at a time as it is read (a Markdown text as it is converted); until it is all in the editor takes
// no edit and is marked busy, so nothing can edit, mark changed or write out a document half in.
// Answers a cancel: a cancelled opening, or one whose editor has gone, stops and leaves the editor
// as it is.
export function openDocument(editor: Editor, codec: ContentCodec, text: string, path: string, shown: (text: string) => void): () => void {
  const { schema, options: { parseOptions } } = editor;
  if (!sliced(text)) {
    const doc = codec.read(text, schema, parseOptions);
    // Made editable (or held) while the old document is still in: the view's update for it
    // measures the page, which with the new one in would lay it all out inside this task.
    holdIfIncomplete(editor, codec, path);
    showOpenedDocument(editor, doc);
    shown(text);
    return () => undefined;
  }
  let cancelled = false;
  const dom = editor.view.dom as HTMLElement;
  withoutScrollKeeping(dom, () => editor.setEditable(false, false));
  dom.setAttribute("aria-busy", "true");
  const releaseBackground = holdBackgroundWork();
  let releaseGuard = () => undefined as void;
  const release = () => {
    releaseBackground();
    releaseGuard();
  };
  const settle = () => {
    release();
    const current = !cancelled && !editor.isDestroyed;
    if (current) dom.removeAttribute("aria-busy");
    return current;
  };
  // A left opening stops at its next pause: it would go on converting, and taking the page's
  // time, for a document nobody will see.
  const pause = () => (cancelled || editor.isDestroyed ? Promise.reject(new Error("left")) : nextTask());
  // Shown as it is read, from its first blocks on.
  const arriving = new ArrivingBlocks();
  codec.readInSlices(text, schema, parseOptions, pause, SLICE_MS, (blocks) => arriving.add(blocks)).then(
    (doc) => arriving.end(doc),
    (error: unknown) => arriving.fail(error),
  );
  const showInPieces = () => {
    // Made editable (or held) while still empty: see `guardOpening`.
    withoutScrollKeeping(dom, () => holdIfIncomplete(editor, codec, path));
    releaseGuard = guardOpening(editor);
    return showOpenedInPieces(editor, arriving, pause, SLICE_MS);
  };
  arriving.arrival().then(showInPieces).then(
    () => settle() && shown(text),
    (error: unknown) => {
      if (!settle()) return;
      // Read-only: the tab keeps the file's text as it was read, not what went in of it.
      withoutScrollKeeping(dom, () => editor.setEditable(false, false));
      useWorkspaceStore.getState().setError(`${pathBaseName(path)}: it could not be opened (${String(error)}).`);
    },
  );
  return () => {
    cancelled = true;
    release();
    dom.removeAttribute("aria-busy");
  };
}
