import type { Editor, EditorEvents } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { useCallback, useEffect, useRef, useState } from "react";

// A walk of a long document costs more than a keystroke: the list follows edits once typing
// pauses for this long.
export const REBUILD_PAUSE_MS = 300;

const docChanged = (transaction: Transaction) => transaction.docChanged;

// A list built from the editor's document, rebuilt after the transactions that `changes` picks
// (by default every edit); `refresh` rebuilds it at once.
export function useDocumentList<T>(editor: Editor, build: (doc: PMNode) => T, changes: (transaction: Transaction) => boolean = docChanged): [T, () => void] {
  const [list, setList] = useState(() => build(editor.state.doc));
  const builder = useRef(build);
  builder.current = build;
  const picks = useRef(changes);
  picks.current = changes;
  const refresh = useCallback(() => {
    if (!editor.isDestroyed) setList(builder.current(editor.state.doc));
  }, [editor]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const changed = ({ transaction, appendedTransactions }: EditorEvents["transaction"]) => {
      if (![transaction, ...appendedTransactions].some(picks.current)) return;
      clearTimeout(timer);
      timer = setTimeout(refresh, REBUILD_PAUSE_MS);
    };
    editor.on("transaction", changed);
    return () => {
      clearTimeout(timer);
      editor.off("transaction", changed);
    };
  }, [editor, refresh]);

  return [list, refresh];
}
