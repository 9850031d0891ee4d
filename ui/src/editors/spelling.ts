import type { EditorView } from "@tiptap/pm/view";

interface ObservedView {
  domObserver: { stopped<T>(change: () => T): T };
}

// The web view keeps the underlines it has drawn when an element's spell checking is switched
// off; giving each text node its own text again drops them. The text stays the same, so the
// editor does not watch this change.
export function dropSpellingMarks(view: EditorView) {
  (view as unknown as ObservedView).domObserver.stopped(() => {
    const walker = document.createTreeWalker(view.dom, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node as Text;
      text.data = text.data;
    }
  });
}
