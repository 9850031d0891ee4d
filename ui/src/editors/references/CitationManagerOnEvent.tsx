import type { Editor } from "@tiptap/core";
import { useCallback, useEffect, useState } from "react";
import { CitationManager } from "./CitationManager";

export const OPEN_BIBLIOGRAPHY_EVENT = "tindravel:open-bibliography";

// The citation manager for this editor, opened by the window event.
export function CitationManagerOnEvent({ editor }: { editor: Editor | null }) {
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  useEffect(() => {
    const show = () => setOpen(true);
    window.addEventListener(OPEN_BIBLIOGRAPHY_EVENT, show);
    return () => window.removeEventListener(OPEN_BIBLIOGRAPHY_EVENT, show);
  }, []);
  return open ? <CitationManager editor={editor} onClose={close} /> : null;
}
