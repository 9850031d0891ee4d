import type { Editor } from "@tiptap/core";
import { Fragment } from "@tiptap/pm/model";
import { initProseMirrorDoc, updateYFragment, ySyncPlugin, ySyncPluginKey, type BindingMetadata, type ProsemirrorMapping } from "@tiptap/y-tiptap";
import * as Y from "yjs";
import { ArrivingBlocks } from "../editors/rich/arrivingBlocks";
import { showOpenedInPieces } from "../editors/rich/openedDocument";
import { guardOpening } from "../editors/rich/openingGuard";
import { pageCuts } from "../layout/pageBreak";
import { joinSplitHalves } from "../layout/splitHalves";
import { nextTask } from "../support/nextTurn";
import { nextSliceSize } from "../support/sliceSize";

// The shared type the editor's content is bound to.
export const COLLAB_FIELD = "default";

// A session's shared document, and, when it was made from the very document the editor shows,
// which of the editor's nodes each of its parts stands for.
export interface SessionDocument {
  doc: Y.Doc;
  mapping?: ProsemirrorMapping;
}

const SLICE_MS = 40;
const FIRST_SLICE_BLOCKS = 64;
const goOnNextTask = () => nextTask().then(() => true);

// A new shared document for a session. The one who starts it brings the editor's text, with the
// paragraphs that page layout cut on screen whole again; the one who joins brings nothing, since
// the room's text arrives from the others and a copy of its own would be merged in twice.
// A long text goes in a run of blocks at a time, with `pause` awaited between runs: made in one
// go, a 1 MiB document held the window for 400 ms. Each run brings the shared document up to the
// editor's text as it then stands, so an edit made meanwhile is in it too. Answers null when a
// pause answers that the document is no longer wanted.
export async function sessionDocument(editor: Editor, bringText: boolean, pause = goOnNextTask): Promise<SessionDocument | null> {
  const doc = new Y.Doc();
  if (!bringText) return { doc };
  const fragment = doc.getXmlFragment(COLLAB_FIELD);
  const meta: BindingMetadata = { mapping: new Map(), isOMark: new Map() };
  for (let built = 0, run = FIRST_SLICE_BLOCKS; ; ) {
    const started = performance.now();
    const shown = editor.state.doc;
    const whole = joinSplitHalves(shown, pageCuts(editor.state));
    if (built + run >= whole.childCount) {
      updateYFragment(doc, fragment, whole, meta);
      return { doc, mapping: whole === shown ? meta.mapping : undefined };
    }
    built += run;
    updateYFragment(doc, fragment, whole.copy(Fragment.fromArray(whole.content.content.slice(0, built))), meta);
    run = nextSliceSize(run, started, SLICE_MS);
    if (!(await pause())) {
      doc.destroy();
      return null;
    }
  }
}

// While bound, the editor shows what the shared document holds and every edit goes into it;
// changes from the others stay out of the editor's undo history. Given how the shared parts stand
// for the editor's nodes, the binding keeps the document shown; without, it makes the editor's
// document again from the shared one, which for a long document holds the window a moment.
export function bindEditor(editor: Editor, { doc, mapping }: SessionDocument): void {
  editor.registerPlugin(ySyncPlugin(doc.getXmlFragment(COLLAB_FIELD), { mapping }));
}

// Editors taking in a room's text, until it is all in.
const arriving = new WeakMap<Editor, Promise<void>>();

// The one who joins is bound at once, to an empty document, so that what it types before the
// room's text arrives is shared as well. The binding would make the editor's document from the
// room's text in one go and show it: 500 KB held the window for seconds. So when that text first
// arrives, into an editor nobody has typed in since, the binding is let go, the text goes in a run
// of blocks at a time while the editor takes no input, as a long file opens, and the tab takes the
// text once it is all in. Then the binding comes back, told which node each shared part stands
// for, unless the room changed meanwhile. `pause` rejects once the editor is gone; `wanted`
// answers whether the session still is.
export function bindJoiner(editor: Editor, doc: Y.Doc, pause: () => Promise<void>, wanted: () => boolean): void {
  const fragment = doc.getXmlFragment(COLLAB_FIELD);
  const first = (_events: unknown, transaction: Y.Transaction) => {
    if (transaction.local) return;
    fragment.unobserveDeep(first);
    if (editor.state.doc !== emptied || !wanted()) return;
    unbindEditor(editor);
    arriving.set(editor, showRoomText(editor, doc, pause, wanted).catch(() => undefined));
  };
  fragment.observeDeep(first);
  bindEditor(editor, { doc });
  const emptied = editor.state.doc;
}

async function showRoomText(editor: Editor, doc: Y.Doc, pause: () => Promise<void>, wanted: () => boolean) {
  const release = guardOpening(editor);
  let changed = false;
  const onUpdate = () => (changed = true);
  let mapping: ProsemirrorMapping;
  try {
    // Out of the task that took the update in, which is long already.
    await pause();
    const room = initProseMirrorDoc(doc.getXmlFragment(COLLAB_FIELD), editor.schema);
    mapping = room.meta.mapping;
    doc.on("update", onUpdate);
    await showOpenedInPieces(editor, ArrivingBlocks.of(room.doc), pause, SLICE_MS, true);
  } finally {
    doc.off("update", onUpdate);
    release();
  }
  // What others wrote meanwhile is not in the blocks shown: the binding then makes them again.
  if (wanted()) bindEditor(editor, { doc, mapping: changed ? undefined : mapping });
}

// Settles once the room's text a joiner is taking in is all in.
export const roomTextIn = (editor: Editor): Promise<void> => arriving.get(editor) ?? Promise.resolve();

export function unbindEditor(editor: Editor): void {
  if (!editor.isDestroyed) editor.unregisterPlugin(ySyncPluginKey);
}
