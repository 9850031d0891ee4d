import type { EditorView } from "@tiptap/pm/view";
import { blocksResized } from "../../layout/pageBreak";

// Page layout measures a block again only when its node changed. Blocks whose views change
// height by themselves (a formula typeset once its fonts arrive, an edit field opened) report
// it here, one batch per frame.
const observers = new WeakMap<EditorView, ResizeObserver>();

export function watchBlockSize(view: EditorView, element: HTMLElement): () => void {
  if (typeof ResizeObserver === "undefined") return () => undefined;
  let observer = observers.get(view);
  if (!observer) {
    observer = new ResizeObserver((entries) => blocksResized(view, entries.map((entry) => entry.target as HTMLElement)));
    observers.set(view, observer);
  }
  const watching = observer;
  watching.observe(element);
  return () => watching.unobserve(element);
}
