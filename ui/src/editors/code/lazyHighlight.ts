import { RangeSet, RangeValue, StateEffect, StateField, type Extension, type Range, type Text } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { highlightSpans } from "./highlightSpans";

// Highlighting follows the view: the lines on screen are highlighted a piece at a time, a piece
// being a run of lines between blank lines (where most languages are back at their top level),
// in slices that hold the page a few milliseconds. An edit keeps the marks it moved, and its
// piece is highlighted again once typing pauses.
const AROUND_LINES = 100;
const PIECE_CHARS = 20000;
const SLICE_MS = 8;
const AFTER_EDIT_MS = 150;

export const setCodeLanguage = StateEffect.define<string>();
const highlighted = StateEffect.define<{ from: number; to: number; marks: Range<Decoration>[] }>();

class Covered extends RangeValue {}
const COVERED = new Covered();

interface Highlights {
  language: string;
  marks: RangeSet<Decoration>;
  // What has been highlighted since its last edit.
  covered: RangeSet<Covered>;
}

const isBlank = (doc: Text, number: number) => doc.line(number).text.trim() === "";

// The lines around `position` up to blank lines, within the bounds above.
export function pieceAround(doc: Text, position: number): { from: number; to: number } {
  let first = doc.lineAt(position);
  let last = first;
  const startsBlank = isBlank(doc, first.number);
  for (let i = 0; i < AROUND_LINES && !startsBlank && first.number > 1 && !isBlank(doc, first.number - 1); i++) {
    const previous = doc.line(first.number - 1);
    if (last.to - previous.from > PIECE_CHARS) break;
    first = previous;
  }
  for (let i = 0; i < AROUND_LINES && last.number < doc.lines && !isBlank(doc, last.number + 1); i++) {
    const next = doc.line(last.number + 1);
    if (next.to - first.from > PIECE_CHARS) break;
    last = next;
  }
  return { from: first.from, to: last.to };
}

const markOf = (() => {
  const made = new Map<string, Decoration>();
  return (className: string) => {
    let mark = made.get(className);
    if (!mark) made.set(className, (mark = Decoration.mark({ class: className })));
    return mark;
  };
})();

export function lazyHighlight(initialLanguage: string): Extension {
  const field = StateField.define<Highlights>({
    create: () => ({ language: initialLanguage, marks: Decoration.none, covered: RangeSet.empty }),
    update(value, tr) {
      let { language, marks, covered } = value;
      if (tr.docChanged) {
        marks = marks.map(tr.changes);
        covered = covered.map(tr.changes);
        tr.changes.iterChangedRanges((_fromA, _toA, from, to) => {
          covered = covered.update({ filterFrom: from, filterTo: to, filter: () => false });
        });
      }
      for (const effect of tr.effects) {
        if (effect.is(setCodeLanguage) && effect.value !== language) {
          language = effect.value;
          marks = Decoration.none;
          covered = RangeSet.empty;
        } else if (effect.is(highlighted)) {
          const { from, to } = effect.value;
          // A piece covers its line end too, so that the next piece starts where it ends.
          const end = Math.min(to + 1, tr.state.doc.length);
          marks = marks.update({ add: effect.value.marks, sort: true, filterFrom: from, filterTo: to, filter: (a, b) => b <= from || a >= to });
          covered = covered.update({ add: [COVERED.range(from, Math.max(end, from + 1))] });
        }
      }
      return { language, marks, covered };
    },
    provide: (self) => EditorView.decorations.from(self, (value) => value.marks),
  });

  const scheduler = ViewPlugin.fromClass(
    class {
      private timer: ReturnType<typeof setTimeout> | undefined;

      constructor(private readonly view: EditorView) {
        this.schedule(0);
      }

      update(update: ViewUpdate) {
        if (update.docChanged) this.schedule(AFTER_EDIT_MS);
        else if (update.viewportChanged || update.state.field(field).language !== update.startState.field(field).language) this.schedule(0);
      }

      destroy() {
        clearTimeout(this.timer);
      }

      private schedule(delay: number) {
        clearTimeout(this.timer);
        this.timer = setTimeout(() => this.run(), delay);
      }

      // The first position on screen not yet highlighted.
      private nextGap(): number | null {
        const { from, to } = this.view.viewport;
        let gap = from;
        this.view.state.field(field).covered.between(from, to, (start, end) => {
          if (start > gap) return false;
          gap = Math.max(gap, end);
        });
        return gap < to ? gap : null;
      }

      private run() {
        const deadline = performance.now() + SLICE_MS;
        for (let gap = this.nextGap(); gap !== null; gap = this.nextGap()) {
          const { doc } = this.view.state;
          const { from, to } = pieceAround(doc, gap);
          const text = doc.sliceString(from, to);
          const spans = text.length > PIECE_CHARS ? [] : highlightSpans(text, this.view.state.field(field).language);
          const marks = spans.map((span) => markOf(span.className).range(from + span.from, from + span.to));
          this.view.dispatch({ effects: highlighted.of({ from, to, marks }) });
          if (performance.now() > deadline) return this.schedule(0);
        }
      }
    },
  );
  return [field, scheduler];
}
