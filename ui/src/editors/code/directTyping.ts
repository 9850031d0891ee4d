import { EditorView } from "@codemirror/view";

// A typed character goes straight into the line view, which draws it: letting the engine insert
// it costs several times more per key (its editing command, then the view reading the changed
// line back). Text an input method composes still goes through the engine.
// The page's caret is dropped before the line view draws the key: at a line's start the view
// draws the line's first text node anew, and the engine, seeing the node that holds its caret go,
// takes about four times the key's cost to show it. The view puts the caret back.
export const directTyping = EditorView.domEventHandlers({
  beforeinput(event, view) {
    if (event.inputType !== "insertText" || !event.data || event.isComposing || view.composing) return false;
    const range = event.getTargetRanges()[0];
    if (!range) return false;
    const from = view.posAtDOM(range.startContainer, range.startOffset);
    const to = view.posAtDOM(range.endContainer, range.endOffset);
    const insert = view.state.toText(event.data);
    view.contentDOM.ownerDocument.getSelection()?.removeAllRanges();
    view.dispatch({ changes: { from, to, insert }, selection: { anchor: from + insert.length }, scrollIntoView: true, userEvent: "input.type" });
    return true;
  },
});
