import { EditorView } from "@codemirror/view";

// A typed character goes straight into the line view, which draws it: letting the engine insert
// it costs several times more per key (its editing command, then the view reading the changed
// line back). Text an input method composes still goes through the engine.
export const directTyping = EditorView.domEventHandlers({
  beforeinput(event, view) {
    if (event.inputType !== "insertText" || !event.data || event.isComposing || view.composing) return false;
    const range = event.getTargetRanges()[0];
    if (!range) return false;
    const from = view.posAtDOM(range.startContainer, range.startOffset);
    const to = view.posAtDOM(range.endContainer, range.endOffset);
    const insert = view.state.toText(event.data);
    view.dispatch({ changes: { from, to, insert }, selection: { anchor: from + insert.length }, scrollIntoView: true, userEvent: "input.type" });
    return true;
  },
});
