import type { Editor } from "@tiptap/core";
import { useLayoutEffect, useRef } from "react";

// Taking the content component out of the page makes the editor library draw the whole document
// again without its node views, just before the editor is destroyed: leaving a long document held
// the window for seconds. The editor is destroyed first, once `writeOut` has written out what it
// still holds; a layout effect's clean-up runs before its children's, and the other clean-ups find
// it destroyed.
export function useDestroyedBeforeContent(editor: Editor | null, writeOut: () => void) {
  const latest = useRef(writeOut);
  latest.current = writeOut;
  useLayoutEffect(() => {
    if (!editor) return;
    return () => {
      latest.current();
      if (!editor.isDestroyed) editor.destroy();
    };
  }, [editor]);
}
