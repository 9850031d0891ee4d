import { Fragment, Mark, Slice, type Node as PMNode } from "@tiptap/pm/model";
import type { Editor } from "@tiptap/core";
import { TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { pageCuts } from "../../layout/pageBreak";
import { changeInPieces, takesPieces } from "../rich/changeInPieces";
import { suggestingKey } from "../review/suggesting";
import { replaceMatches, type DocumentMatch } from "./searchDocument";

// Replacing every match as a step of its own makes a document for each step: thousands of
// matches in a long document took minutes, and undoing them as long. Here the blocks that hold
// matches are made again with the matches replaced, and go in as one step for each stretch of the
// document between page layout's cuts (which must keep their places), with the same result as
// the steps one by one. In suggesting mode each replacement stays a step: each becomes a
// suggested edit.

// Replacing thousands of matches, the engine laid out every changed paragraph in one task: they are
// replaced a piece at a time, as the same undo step. A match changed meanwhile (by a peer in a live
// session) is left as it is.
const PIECE_MATCHES = 256;

// Answers once all are replaced.
export async function replaceAllInPieces(editor: Editor, matches: readonly DocumentMatch[], replacement: string, first: (tr: Transaction) => Transaction): Promise<void> {
  const { state } = editor;
  if (matches.length <= PIECE_MATCHES || suggestingKey.getState(state) || !takesPieces(editor)) {
    editor.view.dispatch(first(replaceAll(state, matches, replacement)));
    return;
  }
  const firstCount = throughBlock(state.doc, matches, PIECE_MATCHES);
  const firstTr = first(replaceAll(state, matches.slice(0, firstCount), replacement));
  const rest = matches.slice(firstCount).map(({ from, to }) => ({ from: firstTr.mapping.map(from, 1), to: firstTr.mapping.map(to, -1), changed: false }));
  let next = 0;
  await changeInPieces(editor, firstTr, {
    least: PIECE_MATCHES,
    next: (now, count) => {
      if (next === rest.length) return null;
      const upTo = throughBlock(now.doc, rest, Math.min(rest.length, next + count));
      const kept = rest.slice(next, upTo).filter((match) => !match.changed);
      next = upTo;
      return replaceAll(now, kept, replacement);
    },
    follow: (tr, own) => {
      for (const map of tr.mapping.maps) {
        for (let i = next; i < rest.length; i++) {
          const match = rest[i];
          // The pieces change only matches before those left.
          if (!own) map.forEach((from, to) => void (match.changed ||= from < match.to && to > match.from));
          match.from = map.map(match.from, 1);
          match.to = map.map(match.to, -1);
        }
      }
    },
  });
}

// A piece takes every match of the last top-level block it reaches: replacing a block makes it
// anew, which would leave no place for the block's other matches.
function throughBlock(doc: PMNode, matches: readonly DocumentMatch[], upTo: number): number {
  if (upTo === 0 || upTo >= matches.length) return upTo;
  const end = doc.resolve(matches[upTo - 1].to).after(1);
  while (upTo < matches.length && matches[upTo].from < end) upTo++;
  return upTo;
}

// `matches`: in document order, not overlapping, each inside one text node.
export function replaceAll(state: EditorState, matches: readonly DocumentMatch[], replacement: string): Transaction {
  if (suggestingKey.getState(state)) return replaceMatches(state.tr, matches, replacement);
  const tr = state.tr.setMeta("preventAutolink", true);
  const cuts = new Set(pageCuts(state));
  let next = 0;
  // The stretch being made: its first and last changed block's places and the blocks between.
  let stretch: { from: number; to: number; blocks: PMNode[]; changed: number } | null = null;
  const steps: { from: number; to: number; blocks: PMNode[] }[] = [];
  const close = () => {
    if (stretch) steps.push({ from: stretch.from, to: stretch.to, blocks: stretch.blocks.slice(0, stretch.changed) });
    stretch = null;
  };
  state.doc.forEach((block, offset) => {
    if (cuts.has(offset)) close();
    const end = offset + block.nodeSize;
    const first = next;
    while (next < matches.length && matches[next].from < end) next++;
    if (next === first) {
      stretch?.blocks.push(block);
      return;
    }
    const made = replacedIn(block, offset + 1, matches.slice(first, next), replacement);
    stretch ??= { from: offset, to: end, blocks: [], changed: 0 };
    stretch.blocks.push(made);
    stretch.to = end;
    stretch.changed = stretch.blocks.length;
  });
  close();
  // From the last stretch to the first, each from inside its first block to inside its last:
  // a cut before or after a stretch is never in a step's range, and earlier places stay valid.
  for (let i = steps.length - 1; i >= 0; i--) {
    const { from, to, blocks } = steps[i];
    tr.replace(from + 1, to - 1, new Slice(Fragment.fromArray(blocks), 1, 1));
  }
  // The steps would move a caret or text selection inside a stretch to its end.
  const { selection } = state;
  if (!(selection instanceof TextSelection)) return tr;
  return tr.setSelection(TextSelection.create(tr.doc, placeAfter(selection.anchor, matches, replacement), placeAfter(selection.head, matches, replacement)));
}

// Where a place lands once the matches are replaced, as the steps one by one would map it: one at
// a match's start stays before the replacement, one inside or at its end goes after it.
function placeAfter(place: number, matches: readonly DocumentMatch[], replacement: string): number {
  let shift = 0;
  for (const { from, to } of matches) {
    if (place <= from) break;
    shift += replacement.length - (to - from);
    if (place < to) return to + shift;
  }
  return place + shift;
}

// A node with the matches inside it replaced; `start` is the place of its content.
function replacedIn(node: PMNode, start: number, matches: readonly DocumentMatch[], replacement: string): PMNode {
  if (node.isTextblock) return node.copy(replacedText(node, start, matches, replacement));
  const children: PMNode[] = [];
  let next = 0;
  node.forEach((child, offset) => {
    const from = start + offset;
    const first = next;
    while (next < matches.length && matches[next].from < from + child.nodeSize) next++;
    children.push(next === first ? child : replacedIn(child, from + 1, matches.slice(first, next), replacement));
  });
  return node.copy(Fragment.fromArray(children));
}

// A text block's content with the matches replaced. The replacement carries the marks the
// editor gives text typed over the match: those of its text node, less those that end with it
// and do not reach past it (a link's, for one).
function replacedText(block: PMNode, start: number, matches: readonly DocumentMatch[], replacement: string): Fragment {
  const pieces: PMNode[] = [];
  // Text with the same marks gathers here and becomes one node: a code block's text with tens of
  // thousands of matches is joined once, not grown a node at a time.
  let run: string[] = [];
  let runMarks: readonly Mark[] = [];
  const endRun = () => {
    const value = run.join("");
    if (value !== "") pieces.push(block.type.schema.text(value, runMarks));
    run = [];
  };
  const addText = (value: string, marks: readonly Mark[]) => {
    if (value === "") return;
    if (!Mark.sameSet(marks, runMarks)) {
      endRun();
      runMarks = marks;
    }
    run.push(value);
  };
  let next = 0;
  block.forEach((child, offset, index) => {
    const from = start + offset;
    const end = from + child.nodeSize;
    if (!child.isText) {
      endRun();
      pieces.push(child);
      return;
    }
    const value = child.text!;
    let cut = 0;
    for (; next < matches.length && matches[next].from < end; next++) {
      const match = matches[next];
      addText(value.slice(cut, match.from - from), child.marks);
      const after = match.to < end ? child : block.maybeChild(index + 1);
      const marks = child.marks.filter((mark) => mark.type.spec.inclusive !== false || (after !== null && mark.isInSet(after.marks)));
      addText(replacement, marks);
      cut = match.to - from;
    }
    addText(value.slice(cut), child.marks);
  });
  endRun();
  return Fragment.fromArray(pieces);
}
