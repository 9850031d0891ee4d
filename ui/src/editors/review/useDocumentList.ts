import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { useCallback, useEffect, useRef, useState } from "react";

// A walk of a long document costs more than a keystroke: the list follows edits once typing
// pauses for this long.
export const REBUILD_PAUSE_MS = 300;

// A list built from the editor's document, rebuilt after edits; `refresh` rebuilds it at once.
export function useDocumentList<T>(editor: Editor, build: (doc: PMNode) => T): [T, () => void] {
  const [list, setList] = useState(() => build(editor.state.doc));
  const builder = useRef(build);
  builder.current = build;
  const refresh = useCallback(() => {
    if (!editor.isDestroyed) setList(builder.current(editor.state.doc));
  }, [editor]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const changed = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (!transaction.docChanged) return;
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
