import type { Editor } from "@tiptap/core";
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { withoutScrollKeeping } from "./scrollKeeping";

// A hidden window draws no frames: its editor is placed at once. A shown one whose frame is this
// late places it anyway.
const UNDRAWN_LIMIT_MS = 1000;

// Whether the editor's view is to be in the page yet. Making the editor and drawing the tab around
// it is one task; putting its view in the page (the content component installs the node views)
// and the opened text is the next one, after a frame has drawn the first: together they held the
// window for a quarter of a second. A new view has no scroll place to keep, so it is put in
// without measuring the page first, which would lay out all that was just drawn inside the task.
export function usePlacedAfterFrame(editor: Editor | null): boolean {
  const [placed, setPlaced] = useState(false);
  useEffect(() => {
    if (!editor || placed) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const place = () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      clearTimeout(undrawn);
      if (!editor.isDestroyed) withoutScrollKeeping(editor.view.dom, () => flushSync(() => setPlaced(true)));
    };
    // A task queued in a frame callback runs once that frame is drawn.
    const frame = requestAnimationFrame(() => (timer = setTimeout(place, 0)));
    const undrawn = setTimeout(place, document.visibilityState === "hidden" ? 0 : UNDRAWN_LIMIT_MS);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      clearTimeout(undrawn);
    };
  }, [editor, placed]);
  return placed;
}
