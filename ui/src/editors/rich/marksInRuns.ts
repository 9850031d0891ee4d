import { Extension, commands as coreCommands, getMarkType } from "@tiptap/core";
import type { Mark, MarkType } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { AddMarkStep, RemoveMarkStep } from "@tiptap/pm/transform";
import { BlockMarksStep } from "./marksInBlocks";

// A mark set over a selection (bold, a colour, a comment) goes in as the editor's own command puts
// it, in one step that adds it to each run of text that lacks it, across paragraphs, where the
// command made a step for each piece of text. Each step of a change walks the document's top-level
// blocks, in the change itself, in every plugin that maps through its steps and in its undo: bold
// over a selection of thousands of paragraphs held the window for seconds, its undo as long.

interface Run {
  from: number;
  to: number;
  mark: Mark;
  // The count of inline nodes seen when the run last grew: a run grows only by the next one.
  last: number;
}

// Sets on every inline node between `from` and `to` the mark `markFor` gives for its marks, as
// adding it to each node does: the marks it excludes are taken off first.
function addMarkInRuns(tr: Transaction, from: number, to: number, markFor: (marks: readonly Mark[]) => Mark) {
  const removed: Run[] = [];
  const added: Run[] = [];
  let removing: Run | null = null;
  let adding: Run | null = null;
  let seen = 0;
  tr.doc.nodesBetween(from, to, (node, pos, parent) => {
    if (!node.isInline) return;
    seen++;
    const mark = markFor(node.marks);
    if (mark.isInSet(node.marks) || !parent?.type.allowsMarkType(mark.type)) return;
    const start = Math.max(pos, from);
    const end = Math.min(pos + node.nodeSize, to);
    const marks = mark.addToSet(node.marks);
    for (const old of node.marks) {
      if (old.isInSet(marks)) continue;
      if (removing && removing.last === seen - 1 && removing.mark.eq(old)) Object.assign(removing, { to: end, last: seen });
      else removed.push((removing = { from: start, to: end, mark: old, last: seen }));
    }
    if (adding && adding.last === seen - 1 && adding.mark.eq(mark)) Object.assign(adding, { to: end, last: seen });
    else added.push((adding = { from: start, to: end, mark, last: seen }));
  });
  const runs = [...removed.map((run) => new RemoveMarkStep(run.from, run.to, run.mark)), ...added.map((run) => new AddMarkStep(run.from, run.to, run.mark))];
  if (runs.length) tr.step(new BlockMarksStep(runs));
}

// What the editor's command gives each node: its own mark of the type with `attributes` over its
// attributes, or a new one.
const markWith = (type: MarkType, attributes: Record<string, unknown>) => (marks: readonly Mark[]) => {
  const own = marks.find((mark) => mark.type === type);
  return type.create(own ? { ...own.attrs, ...attributes } : attributes);
};

// The runs in which the editor takes marks of `type` off between `from` and `to`: a run goes on
// while the next piece of text has the same mark.
function removalRuns(tr: Transaction, from: number, to: number, type: MarkType): RemoveMarkStep[] {
  const runs: { from: number; to: number; mark: Mark }[] = [];
  let going: typeof runs = [];
  tr.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isInline || !node.isAtom) return;
    const end = Math.min(pos + node.nodeSize, to);
    const touched: typeof runs = [];
    for (const mark of node.marks) {
      if (mark.type !== type) continue;
      let run = going.find((before) => before.mark.eq(mark));
      if (run) run.to = end;
      else runs.push((run = { from: Math.max(pos, from), to: end, mark }));
      touched.push(run);
    }
    going = touched;
  });
  return runs.map((run) => new RemoveMarkStep(run.from, run.to, run.mark));
}

// Takes the marks of `types` off the selection, each type in turn, in one step.
function removeInRuns(tr: Transaction, types: readonly MarkType[]) {
  const runs = tr.selection.ranges.flatMap(({ $from, $to }) => types.flatMap((type) => removalRuns(tr, $from.pos, $to.pos, type)));
  if (runs.length) tr.step(new BlockMarksStep(runs));
}

// Listed after the editor's own commands, whose setMark, unsetMark and unsetAllMarks it stands in
// for over a selection.
export const MarksInRuns = Extension.create({
  name: "marksInRuns",

  addCommands() {
    return {
      setMark:
        (typeOrName, attributes = {}) =>
        (props) => {
          const type = getMarkType(typeOrName, props.state.schema);
          // At a caret the mark is only stored; a mark that allows several of its own kind on
          // one piece of text is left to the editor's command, which adds one beside the other.
          if (!props.dispatch || props.tr.selection.empty || !type.excludes(type)) return coreCommands.setMark(typeOrName, attributes)(props);
          for (const { $from, $to } of props.tr.selection.ranges) addMarkInRuns(props.tr, $from.pos, $to.pos, markWith(type, attributes));
          // Whether the mark can go there, as the editor's command answers.
          return coreCommands.setMark(typeOrName, attributes)({ ...props, dispatch: undefined });
        },
      unsetMark:
        (typeOrName, options = {}) =>
        (props) => {
          if (!props.dispatch || props.tr.selection.empty) return coreCommands.unsetMark(typeOrName, options)(props);
          const type = getMarkType(typeOrName, props.state.schema);
          removeInRuns(props.tr, [type]);
          props.tr.removeStoredMark(type);
          return true;
        },
      unsetAllMarks:
        (options = {}) =>
        (props) => {
          const { tr, dispatch, editor } = props;
          if (!dispatch || tr.selection.empty) return coreCommands.unsetAllMarks(options)(props);
          const { nonClearableMarks } = editor.extensionManager;
          removeInRuns(tr, Object.values(editor.schema.marks).filter((type) => options.ignoreClearable || !nonClearableMarks.includes(type.name)));
          return true;
        },
    };
  },
});
