import type { Editor } from "@tiptap/core";
import type { Transaction } from "@tiptap/pm/state";
import { ySyncPluginKey } from "@tiptap/y-tiptap";
import { pageBreakKey } from "../layout/pageBreak";
import { stepFragment } from "./steps";

// Changes the writer did not make in this editor: page layout's cuts and joins (a cut looks
// like Enter), the others' changes arriving through a shared session, and content set from outside.
function madeByWriter(transaction: Transaction): boolean {
  if (transaction.getMeta(pageBreakKey) !== undefined || transaction.getMeta("preventUpdate") === true) return false;
  const sync = transaction.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined;
  return sync?.isChangeOrigin !== true;
}

// Hands the text of every change the writer makes in the editor to `append`, until the
// returned function is called.
export function captureTyping(editor: Editor, append: (text: string) => void): () => void {
  const onTransaction = ({ transaction }: { transaction: Transaction }) => {
    if (!transaction.docChanged || !madeByWriter(transaction)) return;
    for (const step of transaction.steps) {
      const fragment = stepFragment(step.toJSON());
      if (fragment !== "") append(fragment);
    }
  };
  editor.on("transaction", onTransaction);
  return () => {
    editor.off("transaction", onTransaction);
  };
}
