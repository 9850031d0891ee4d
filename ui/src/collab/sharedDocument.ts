import type { Editor } from "@tiptap/core";
import { prosemirrorToYXmlFragment, ySyncPlugin, ySyncPluginKey } from "@tiptap/y-tiptap";
import * as Y from "yjs";
import { pageCuts } from "../layout/pageBreak";
import { joinSplitHalves } from "../layout/splitHalves";

// The shared type the editor's content is bound to.
export const COLLAB_FIELD = "default";

// A new shared document for a session. The one who starts it brings the editor's text, with the
// paragraphs that page layout cut on screen whole again; the one who joins brings nothing, since
// the room's text arrives from the others and a copy of its own would be merged in twice.
export function sessionDocument(editor: Editor, bringText: boolean): Y.Doc {
  const doc = new Y.Doc();
  if (bringText) {
    prosemirrorToYXmlFragment(joinSplitHalves(editor.state.doc, pageCuts(editor.state)), doc.getXmlFragment(COLLAB_FIELD));
  }
  return doc;
}

// While bound, the editor shows what the shared document holds and every edit goes into it;
// changes from the others stay out of the editor's undo history.
export function bindEditor(editor: Editor, doc: Y.Doc): void {
  editor.registerPlugin(ySyncPlugin(doc.getXmlFragment(COLLAB_FIELD)));
}

export function unbindEditor(editor: Editor): void {
  if (!editor.isDestroyed) editor.unregisterPlugin(ySyncPluginKey);
}
