import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { TextSelection } from "@tiptap/pm/state";
import type { Decoration as PMDecoration, DecorationSource, NodeView } from "@tiptap/pm/view";
import { ChangeSet, EditorState, StateEffect, StateField, type Range, type TransactionSpec } from "@codemirror/state";
import { standardKeymap } from "@codemirror/commands";
import { Decoration, EditorView, keymap } from "@codemirror/view";
import { codeLanguages, normalizeCodeLanguage } from "./codeLanguage";
import { directTyping } from "./directTyping";
import { lazyHighlight, setCodeLanguage } from "./lazyHighlight";
import { pickLanguage } from "./pickLanguage";
import { steadyWidth } from "./steadyWidth";

// Marks that the document's plugins put on the block's text (the find bar's current match).
const setOuterMarks = StateEffect.define<Range<Decoration>[]>();
const outerMarks = StateField.define({
  create: () => Decoration.none,
  update: (marks, tr) => {
    for (const effect of tr.effects) if (effect.is(setOuterMarks)) return Decoration.set(effect.value, true);
    return marks.map(tr.changes);
  },
  provide: (field) => EditorView.decorations.from(field),
});

// The class an inline decoration of the document gives its text.
const classOf = (decoration: PMDecoration) => (decoration as unknown as { type: { attrs?: { class?: string } } }).type.attrs?.class;

// Each editor's code block view. The line view's text is a tree of pieces, cheap to read from
// after an edit, where the document's text is one string that the engine copies whole on its
// first read after an edit.
const blockViews = new WeakMap<Editor, CodeBlockView>();

// The first `length` characters of the code block's text.
export const lineViewText = (editor: Editor, length: number): string | undefined => blockViews.get(editor)?.text(length);

// Hands the line view's edits not yet in the document to it: before the document is read whole,
// or an edit is undone.
export const forwardCodeEdits = (editor: Editor) => blockViews.get(editor)?.forwardNow();

// The change from `before` to `next`: their differing middle part.
function changeBetween(before: string, next: string): ChangeSet {
  let start = 0;
  while (start < before.length && start < next.length && before.charCodeAt(start) === next.charCodeAt(start)) start++;
  let end = before.length;
  let nextEnd = next.length;
  while (end > start && nextEnd > start && before.charCodeAt(end - 1) === next.charCodeAt(nextEnd - 1)) {
    end--;
    nextEnd--;
  }
  return ChangeSet.of({ from: start, to: end, insert: next.slice(start, nextEnd) }, before.length);
}

// Keys that may act on the document rather than type in the view (undo, save, find).
const isShortcut = (event: KeyboardEvent) => event.ctrlKey || event.metaKey || event.altKey || event.key === "Escape" || /^F\d+$/.test(event.key);

// The code block of a code tab: its text lives in the document as one block, and is shown and
// edited by a line-based view inside it, one layout block per line and only the lines near the
// screen drawn, so that a key costs the same in a small file as in a large one. The view's edits
// go to the document as steps (history, macros and find see them as usual) once the frame that
// shows them is drawn, and the document's changes made elsewhere (undo, replace, a new text) come
// back into the view.
export class CodeBlockView implements NodeView {
  readonly dom: HTMLElement;
  private readonly code: EditorView;
  private readonly picker: HTMLSelectElement;
  private readonly frame: HTMLElement;
  private node: PMNode;
  // The document's marks last shown, as "from-to-class" keys.
  private shownMarks = "";
  // Set while a change passes from one side to the other, so that it does not come back.
  private updating = false;
  // The view's changes the document has not taken yet, from the block's text in the document to
  // the view's text; `queued` while they, or a moved selection, wait to be forwarded.
  private unforwarded: ChangeSet;
  private queued = false;
  private readonly onKeyDown = (event: KeyboardEvent) => {
    if (isShortcut(event)) this.forwardNow();
  };

  constructor(
    node: PMNode,
    private readonly editor: Editor,
    private readonly getPos: () => number | undefined,
  ) {
    this.node = node;
    this.unforwarded = ChangeSet.empty(node.content.size);
    this.dom = document.createElement("div");
    this.dom.className = "workspace-code-block";
    const toolbar = document.createElement("div");
    toolbar.className = "workspace-code-toolbar";
    toolbar.contentEditable = "false";
    this.picker = document.createElement("select");
    this.picker.className = "workspace-code-select";
    this.picker.setAttribute("aria-label", "Code language");
    for (const id of codeLanguages) this.picker.append(new Option(id, id));
    this.picker.addEventListener("change", () => pickLanguage(editor, this.picker.value));
    toolbar.append(this.picker);
    this.frame = document.createElement("pre");
    this.dom.append(toolbar, this.frame);
    const language = this.showLanguage();
    this.code = new EditorView({
      parent: this.frame,
      state: EditorState.create({
        doc: node.textContent,
        extensions: [
          // Undo and redo are the window's keys: they reach the document's history.
          keymap.of([
            // A plain line feed, as in any code block: no indentation is guessed.
            { key: "Enter", run: (view) => (view.dispatch(view.state.update(view.state.replaceSelection("\n"), { scrollIntoView: true, userEvent: "input" })), true) },
            // Moving and deleting by the lines of the whole file, drawn or not.
            ...standardKeymap,
          ]),
          directTyping,
          steadyWidth,
          EditorView.contentAttributes.of({ spellcheck: "false", autocorrect: "off", autocapitalize: "off" }),
          EditorView.updateListener.of((update) => {
            if (this.updating || !(update.docChanged || (update.selectionSet && update.view.hasFocus))) return;
            this.unforwarded = this.unforwarded.compose(update.changes);
            this.queueForward();
          }),
          lazyHighlight(language),
          outerMarks,
        ],
      }),
    });
    blockViews.set(editor, this);
    // Shortcuts act on the document: it takes the view's edits first (capture runs before them).
    window.addEventListener("keydown", this.onKeyDown, true);
  }

  text(length: number): string {
    return this.code.state.doc.sliceString(0, length);
  }

  // After the frame that shows the edit, so that updating the document is no part of the key.
  private queueForward() {
    if (this.queued) return;
    this.queued = true;
    requestAnimationFrame(() => setTimeout(() => this.forwardNow(), 0));
  }

  forwardNow() {
    if (!this.queued) return;
    this.queued = false;
    const changes = this.unforwarded;
    this.unforwarded = ChangeSet.empty(changes.newLength);
    this.forward(this.code.state, changes);
  }

  // The language shown in the picker and on the frame; answers it.
  private showLanguage(): string {
    const language = normalizeCodeLanguage(this.node.attrs.language as string | null);
    this.picker.value = language;
    this.frame.className = `workspace-code-node language-${language}`;
    return language;
  }

  // The view's change and selection, as a transaction of the document.
  private forward(state: EditorState, changes: ChangeSet) {
    const start = this.getPos();
    if (start === undefined) return;
    const base = start + 1;
    const tr = this.editor.state.tr;
    let shift = base;
    changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
      if (inserted.length > 0) tr.replaceWith(shift + fromA, shift + toA, this.editor.schema.text(inserted.toString()));
      else tr.delete(shift + fromA, shift + toA);
      shift += toB - fromB - (toA - fromA);
    });
    const { anchor, head } = state.selection.main;
    tr.setSelection(TextSelection.create(tr.doc, base + anchor, base + head));
    this.passing(() => this.editor.view.dispatch(tr));
  }

  private toView(change: TransactionSpec) {
    this.passing(() => this.code.dispatch(change));
  }

  // Passing one change can pass another inside it (a forwarded edit that makes the block anew
  // brings its language back to the view): the outer one still passes once the inner one is done.
  private passing(pass: () => void) {
    const outer = this.updating;
    this.updating = true;
    try {
      pass();
    } finally {
      this.updating = outer;
    }
  }

  update(node: PMNode, _decorations: readonly PMDecoration[], inner: DecorationSource): boolean {
    if (node.type !== this.node.type) return false;
    const previous = this.node;
    this.node = node;
    if (node.attrs.language !== previous.attrs.language) this.toView({ effects: setCodeLanguage.of(this.showLanguage()) });
    if (this.updating) return true;
    if (node.content !== previous.content) this.takeText(previous.textContent, node.textContent);
    this.takeMarks(inner);
    this.takeSelection();
    return true;
  }

  // A text changed elsewhere: the view takes the changed middle part only, after its own edits
  // still on their way to the document, which then come after it.
  private takeText(before: string, next: string) {
    const change = changeBetween(before, next);
    if (change.empty) return;
    this.toView({ changes: change.map(this.unforwarded) });
    this.unforwarded = this.unforwarded.map(change, true);
  }

  private takeMarks(inner: DecorationSource) {
    const marks: Range<Decoration>[] = [];
    const length = this.code.state.doc.length;
    inner.forEachSet((set) => {
      for (const decoration of set.find()) {
        const className = classOf(decoration);
        const from = this.unforwarded.mapPos(decoration.from, 1);
        const to = this.unforwarded.mapPos(decoration.to, -1);
        if (className && from < to && to <= length) marks.push(Decoration.mark({ class: className }).range(from, to));
      }
    });
    const shown = marks.map((mark) => `${mark.from}-${mark.to}-${mark.value.spec.class}`).join(" ");
    if (shown === this.shownMarks) return;
    this.shownMarks = shown;
    this.toView({ effects: setOuterMarks.of(marks) });
  }

  // The document's selection set elsewhere (find, undo, a restored caret), shown in the view.
  private takeSelection() {
    const start = this.getPos();
    const { anchor, head } = this.editor.state.selection;
    if (start === undefined || anchor <= start || head > start + this.node.nodeSize - 1) return;
    this.showSelection(anchor - start - 1, head - start - 1);
  }

  // The document's selection inside the block while the editor has the focus.
  setSelection(anchor: number, head: number) {
    if (!this.code.hasFocus) this.code.focus();
    this.showSelection(anchor, head);
  }

  // The document's selection, unless the view's own is still on its way to the document.
  private showSelection(anchor: number, head: number) {
    if (this.queued) return;
    const current = this.code.state.selection.main;
    if (current.anchor === anchor && current.head === head) return;
    this.toView({ selection: { anchor, head }, scrollIntoView: true });
  }

  selectNode() {
    this.code.focus();
  }

  stopEvent() {
    return true;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    window.removeEventListener("keydown", this.onKeyDown, true);
    if (blockViews.get(this.editor) === this) blockViews.delete(this.editor);
    this.code.destroy();
  }
}
