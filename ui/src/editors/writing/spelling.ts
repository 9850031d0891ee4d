import { Selection } from "@tiptap/pm/state";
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

type Spot = readonly [Text, number];

// A caret place inside each word of the blocks on screen.
function wordsInSight(view: EditorView): Spot[] {
  const spots: Spot[] = [];
  const bottom = window.innerHeight;
  for (const block of Array.from(view.dom.children)) {
    const rect = block.getBoundingClientRect();
    if (rect.height === 0 || rect.bottom < 0 || rect.top > bottom) continue;
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node as Text;
      for (const word of text.data.matchAll(/\S+/g)) spots.push([text, word.index + 1]);
    }
  }
  return spots;
}

// Events after which the user's own selection must be back in place.
const USER_INPUT = ["keydown", "beforeinput", "compositionstart", "mousedown", "pointerdown", "touchstart"] as const;

// Switched back on, the web view checks a word again only when the caret leaves it, and nothing
// asks it to check a whole element. So the caret is taken through each word on screen, one word
// a turn (the check runs once the selection has settled), and the selection and focus are put
// back; any input from the user puts them back at once. Returns a function that stops early.
export function recheckSpelling(view: EditorView): () => void {
  const spots = wordsInSight(view);
  if (spots.length === 0) return () => {};
  const selection = document.getSelection();
  if (!selection) return () => {};
  const { anchorNode, anchorOffset, focusNode, focusOffset } = selection;
  // Moving the selection into the editor focuses it; the body means nothing had the focus.
  const focused = document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null;
  // The editor follows the moves while it has the focus; its own selection is put back too, before
  // a key the user presses meanwhile acts on it.
  const { doc, selection: editorSelection } = view.state;
  let next = 0;
  let timer = 0;
  let finished = false;

  const finish = () => {
    if (finished) return;
    finished = true;
    window.clearTimeout(timer);
    for (const type of USER_INPUT) window.removeEventListener(type, finish, true);
    if (anchorNode?.isConnected && focusNode?.isConnected) selection.setBaseAndExtent(anchorNode, anchorOffset, focusNode, focusOffset);
    else selection.removeAllRanges();
    if (!view.isDestroyed) {
      const { state } = view;
      const wanted = state.doc === doc ? editorSelection : Selection.near(state.doc.resolve(Math.min(editorSelection.head, state.doc.content.size)));
      if (!state.selection.eq(wanted)) view.dispatch(state.tr.setSelection(wanted));
    }
    if (focused) {
      if (document.activeElement !== focused) focused.focus({ preventScroll: true });
    } else if (document.activeElement instanceof HTMLElement && view.dom.contains(document.activeElement)) {
      document.activeElement.blur();
    }
  };
  const step = () => {
    // The last word is checked when the selection goes back.
    if (next >= spots.length) return finish();
    const [node, offset] = spots[next++];
    if (node.isConnected) selection.collapse(node, Math.min(offset, node.length));
    timer = window.setTimeout(step, 0);
  };
  for (const type of USER_INPUT) window.addEventListener(type, finish, true);
  step();
  return finish;
}
