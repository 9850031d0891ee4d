import type { Editor } from "@tiptap/core";
import { updateYFragment, ySyncPlugin, ySyncPluginKey, type BindingMetadata, type ProsemirrorMapping } from "@tiptap/y-tiptap";
import * as Y from "yjs";
import { pageCuts } from "../layout/pageBreak";
import { joinSplitHalves } from "../layout/splitHalves";

// The shared type the editor's content is bound to.
export const COLLAB_FIELD = "default";

// A session's shared document, and, when it was made from the very document the editor shows,
// which of the editor's nodes each of its parts stands for.
export interface SessionDocument {
  doc: Y.Doc;
  mapping?: ProsemirrorMapping;
}

// A new shared document for a session. The one who starts it brings the editor's text, with the
// paragraphs that page layout cut on screen whole again; the one who joins brings nothing, since
// the room's text arrives from the others and a copy of its own would be merged in twice.
export function sessionDocument(editor: Editor, bringText: boolean): SessionDocument {
  const doc = new Y.Doc();
  if (!bringText) return { doc };
  const shown = editor.state.doc;
  const whole = joinSplitHalves(shown, pageCuts(editor.state));
  const meta: BindingMetadata = { mapping: new Map(), isOMark: new Map() };
  updateYFragment(doc, doc.getXmlFragment(COLLAB_FIELD), whole, meta);
  return { doc, mapping: whole === shown ? meta.mapping : undefined };
}

// While bound, the editor shows what the shared document holds and every edit goes into it;
// changes from the others stay out of the editor's undo history. Given how the shared parts stand
// for the editor's nodes, the binding keeps the document shown; without, it makes the editor's
// document again from the shared one, which for a long document holds the window a moment.
export function bindEditor(editor: Editor, { doc, mapping }: SessionDocument): void {
  editor.registerPlugin(ySyncPlugin(doc.getXmlFragment(COLLAB_FIELD), { mapping }));
}

export function unbindEditor(editor: Editor): void {
  if (!editor.isDestroyed) editor.unregisterPlugin(ySyncPluginKey);
}
