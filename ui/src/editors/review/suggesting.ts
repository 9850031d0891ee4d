import { Extension } from "@tiptap/core";
import { isHistoryTransaction } from "@tiptap/pm/history";
import { Fragment, Slice, type Mark, type MarkType, type Node as PMNode, type NodeType } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Mapping, ReplaceStep, replaceStep } from "@tiptap/pm/transform";
import { newId, SUGGESTION_AUTHOR, SUGGESTION_MARK } from "./names";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    suggesting: {
      setSuggesting: (on: boolean) => ReturnType;
    };
  }
}

export const suggestingKey = new PluginKey<boolean>("suggesting");

const AS_IS = "suggestingAsIs";

// Accepting and rejecting change the text on purpose: such a change is never itself a suggestion.
export const editAsIs = (tr: Transaction) => tr.setMeta(AS_IS, true);

// Only the user's own edits become suggestions: not undo and redo, not changes kept out of the
// undo history (the others' edits in a shared session, page layout's cuts and joins, an opened
// file), not text set from outside.
const isUserEdit = (tr: Transaction) =>
  tr.getMeta("addToHistory") !== false && tr.getMeta("preventUpdate") !== true && tr.getMeta(AS_IS) !== true && !isHistoryTransaction(tr);

// The id of the user's own pending edit of that type on the node, if it has one.
function ownEdit(node: PMNode | null | undefined, type: MarkType, editType: "insert" | "delete"): string | null {
  const mark = node?.marks.find((candidate) => candidate.type === type);
  if (!mark || mark.attrs.editType !== editType || mark.attrs.editAuthor !== SUGGESTION_AUTHOR) return null;
  return typeof mark.attrs.editId === "string" ? mark.attrs.editId : null;
}

// The user's pending edit of that type right before `from` or right after `to`, so that it grows.
const editBeside = (doc: PMNode, from: number, to: number, type: MarkType, editType: "insert" | "delete") =>
  ownEdit(doc.resolve(from).nodeBefore, type, editType) ?? ownEdit(doc.resolve(to).nodeAfter, type, editType);

function firstOwnInsertion(fragment: Fragment, type: MarkType): string | null {
  let found: string | null = null;
  fragment.descendants((node) => {
    found ??= ownEdit(node, type, "insert");
    return found === null;
  });
  return found;
}

// The deleted content as it stays in the text: the user's own pending insertions and what cannot
// carry the mark (leaf blocks, code) go for good; the rest is marked deleted, except what already
// is a pending deletion. `kept` tells whether any text stays.
function struckThrough(fragment: Fragment, parent: NodeType, mark: Mark, kept: { any: boolean }): Fragment {
  const nodes: PMNode[] = [];
  fragment.forEach((node) => {
    if (!node.isInline) {
      if (!node.isLeaf) nodes.push(node.copy(struckThrough(node.content, node.type, mark, kept)));
      return;
    }
    if (ownEdit(node, mark.type, "insert") !== null || !parent.allowsMarkType(mark.type)) return;
    kept.any = true;
    const pending = node.marks.some((candidate) => candidate.type === mark.type && candidate.attrs.editType === "delete");
    nodes.push(pending ? node : node.mark(mark.addToSet(node.marks)));
  });
  return Fragment.from(nodes);
}

interface Inserted {
  from: number;
  to: number;
  // The user's own pending insertion that this text replaced, which it carries on.
  replaced: string | null;
}

// Which way a key deleted from a caret: after Backspace the caret ends before the struck text.
type Direction = "backward" | "forward" | null;

interface Deleted {
  at: number;
  content: Slice;
  parent: NodeType;
  direction: Direction;
}

// Every text change of the transactions, in the positions of the document they lead to.
function changesOf(transactions: readonly Transaction[], oldState: EditorState, type: MarkType) {
  const all = new Mapping(transactions.flatMap((tr) => tr.mapping.maps));
  const changes: (Inserted | Deleted)[] = [];
  let index = 0;
  transactions.forEach((tr, t) => {
    const userEdit = isUserEdit(tr);
    tr.steps.forEach((step, i) => {
      index += 1;
      if (!userEdit || !(step instanceof ReplaceStep)) return;
      const after = all.slice(index);
      const before = tr.docs[i];
      const deleted = step.to > step.from ? before.slice(step.from, step.to) : null;
      if (deleted) {
        const $from = before.resolve(step.from);
        const caret = oldState.selection;
        const fromCaret = t === 0 && i === 0 && step.slice.size === 0 && caret.empty;
        changes.push({
          at: after.map(step.from, -1),
          content: deleted,
          parent: $from.node($from.sharedDepth(step.to)).type,
          direction: !fromCaret ? null : caret.from === step.to ? "backward" : caret.from === step.from ? "forward" : null,
        });
      }
      if (step.slice.size > 0) {
        changes.push({
          from: after.map(step.from, 1),
          to: after.map(step.from + step.slice.size, -1),
          replaced: deleted ? firstOwnInsertion(deleted.content, type) : null,
        });
      }
    });
  });
  return changes;
}

// The struck text put back together with the text on the far side of the caret, so that the undo
// history sees the change reach the caret as the plain deletion would, and groups key after key
// as it does outside suggesting mode.
function withNeighbour(doc: PMNode, at: number, slice: Slice, direction: Direction): ReplaceStep | null {
  if (direction === null || slice.openStart > 0 || slice.openEnd > 0) return null;
  const $at = doc.resolve(at);
  const beside = direction === "backward" ? $at.nodeAfter : $at.nodeBefore;
  if (!beside?.isInline) return null;
  if (direction === "backward") return new ReplaceStep(at, at + beside.nodeSize, new Slice(slice.content.append(Fragment.from(beside)), 0, 0));
  return new ReplaceStep(at - beside.nodeSize, at, new Slice(Fragment.from(beside).append(slice.content), 0, 0));
}

// Turns the user's text edits into suggested edits: inserted text is marked inserted, deleted text
// is put back marked deleted. Runs on the changed ranges only.
function suggestEdits(transactions: readonly Transaction[], oldState: EditorState, newState: EditorState): Transaction | null {
  const type = newState.schema.marks[SUGGESTION_MARK];
  if (!type || !suggestingKey.getState(newState)) return null;
  const changes = changesOf(transactions, oldState, type);
  if (changes.length === 0) return null;
  const out = newState.tr;
  let caret: { at: number; maps: number } | null = null;
  for (const change of changes) {
    if ("at" in change) {
      const at = out.mapping.map(change.at, -1);
      const editId = editBeside(out.doc, at, at, type, "delete") ?? newId("edit");
      const kept = { any: false };
      const mark = type.create({ editId, editType: "delete", editAuthor: SUGGESTION_AUTHOR });
      const content = struckThrough(change.content.content, change.parent, mark, kept);
      if (!kept.any) continue;
      // Content that no longer fits there stays deleted.
      const slice = new Slice(content, change.content.openStart, change.content.openEnd);
      const step = withNeighbour(out.doc, at, slice, change.direction) ?? replaceStep(out.doc, at, at, slice);
      if (!step || out.maybeStep(step).failed) continue;
      if (change.direction === "backward") caret = { at, maps: out.mapping.maps.length };
    } else {
      const from = out.mapping.map(change.from, 1);
      const to = out.mapping.map(change.to, -1);
      if (to <= from) continue;
      const editId = editBeside(out.doc, from, to, type, "insert") ?? change.replaced ?? newId("edit");
      out.addMark(from, to, type.create({ editId, editType: "insert", editAuthor: SUGGESTION_AUTHOR }));
    }
  }
  if (caret) out.setSelection(TextSelection.create(out.doc, out.mapping.slice(caret.maps).map(caret.at, -1)));
  return out.docChanged ? editAsIs(out) : null;
}

// While on, the user's typing, pasting, dropping and deleting are recorded as suggested edits.
export const Suggesting = Extension.create({
  name: "suggesting",

  addCommands() {
    return {
      setSuggesting:
        (on) =>
        ({ tr, dispatch }) => {
          if (dispatch) tr.setMeta(suggestingKey, on);
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<boolean>({
        key: suggestingKey,
        state: {
          init: () => false,
          apply: (tr, on) => {
            const meta = tr.getMeta(suggestingKey);
            return typeof meta === "boolean" ? meta : on;
          },
        },
        appendTransaction: suggestEdits,
      }),
    ];
  },
});
