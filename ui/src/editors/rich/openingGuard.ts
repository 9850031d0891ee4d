import { Extension, type Editor } from "@tiptap/core";
import { Plugin, type Transaction } from "@tiptap/pm/state";
import { holdPageBreaks } from "../../layout/pageBreak";

// While a long document goes in a piece at a time the editor is already editable: turning that on
// (or making it inert) once it is all in restyles and lays out the whole document again, for a
// second or more. Meanwhile it takes no input and no change but the pieces and the fixes the
// engine appends to them, so nothing can edit, mark changed or write out the document half in.
const opening = new WeakSet<Editor>();
const PIECE = "openedPiece";

export const markOpened = (tr: Transaction) => tr.setMeta(PIECE, true);

export const OpeningGuard = Extension.create({
  name: "openingGuard",
  addProseMirrorPlugins() {
    const editor = this.editor;
    return [
      new Plugin({
        filterTransaction: (tr) => !opening.has(editor) || !tr.docChanged || tr.getMeta(PIECE) === true || tr.getMeta("appendedTransaction") !== undefined,
        props: {
          handleDOMEvents: {
            beforeinput: (_view, event) => {
              if (!opening.has(editor)) return false;
              event.preventDefault();
              return true;
            },
          },
        },
      }),
    ];
  },
});

// Guards the editor until the answer is called, and holds its page layout till then: the document
// is measured and cut into pages once, when it is all in.
export function guardOpening(editor: Editor): () => void {
  opening.add(editor);
  const releasePages = holdPageBreaks(editor.view);
  return () => {
    opening.delete(editor);
    releasePages();
  };
}
