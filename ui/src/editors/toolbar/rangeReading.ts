import type { MarkType, Node as PMNode } from "@tiptap/pm/model";
import type { EditorState } from "@tiptap/pm/state";

// How the selection stands: whether a mark is on it, the attributes of its mark of a type,
// whether it sits in a block of a type or of an alignment.
export interface Reading {
  marked(name: string): boolean;
  attributes(name: string): Record<string, unknown>;
  inBlock(name: string): boolean;
  aligned(value: string): boolean;
}

// A range read by the editor's own coverage rules, from one walk over it. The editor walks the
// range again for each question, and the toolbar asks about twenty: with a long document selected
// whole, that held the window over half a second on each change of the selection.
// The rules: a mark is on when it, or marks that shut it out, cover all the text inside blocks that
// may carry it; a node type or an alignment when its nodes cover the whole range; a mark's
// attributes are those of its first mark in the range.
export function rangeReading(state: EditorState): Reading {
  const { from, to } = state.selection;
  const types = Object.values(state.schema.marks);
  // Per mark type, in the order of `types`: the room that may carry it, and what of that it or marks excluding it cover.
  const room = types.map(() => 0);
  const matched = types.map(() => 0);
  const excluded = types.map(() => 0);
  const nodeCover = new Map<string, number>();
  const alignedNodes = new Map<unknown, number>();
  const firstAttributes = new Map<string, Record<string, unknown>>();
  const add = <K>(map: Map<K, number>, key: K, length: number) => map.set(key, (map.get(key) ?? 0) + length);

  const visit = (node: PMNode, at: number, allowedAbove: readonly boolean[]) => {
    const length = Math.min(to, at + node.nodeSize) - Math.max(from, at);
    for (const mark of node.marks) if (!firstAttributes.has(mark.type.name)) firstAttributes.set(mark.type.name, mark.attrs);
    if (!node.isText) {
      add(nodeCover, node.type.name, length);
      if (node.attrs.textAlign !== undefined) add(alignedNodes, node.attrs.textAlign, length);
    }
    const allowed = node.inlineContent ? allowedAbove.map((ok, index) => ok && node.type.allowsMarkType(types[index])) : allowedAbove;
    if (node.isText || node.marks.length > 0) {
      types.forEach((type, index) => {
        if (!allowed[index]) return;
        room[index] += length;
        for (const mark of node.marks) {
          if (mark.type === type) matched[index] += length;
          else if (mark.type.excludes(type)) excluded[index] += length;
        }
      });
    }
    return allowed;
  };
  // The editor's walk of nodes between two places, carrying which marks the blocks above allow.
  const walk = (parent: PMNode, start: number, end: number, offset: number, allowed: readonly boolean[]) => {
    for (let index = 0, pos = 0; pos < end && index < parent.childCount; index++) {
      const child = parent.child(index);
      const next = pos + child.nodeSize;
      if (next > start) {
        const below = visit(child, offset + pos, allowed);
        if (child.content.size > 0) walk(child, Math.max(0, start - pos - 1), Math.min(child.content.size, end - pos - 1), offset + pos + 1, below);
      }
      pos = next;
    }
  };
  walk(state.doc, from, to, 0, types.map(() => true));

  const covers = (length: number | undefined) => (length ?? 0) >= to - from;
  const markOn = (type: MarkType) => {
    const index = types.indexOf(type);
    if (room[index] === 0) return false;
    return (matched[index] > 0 ? matched[index] + excluded[index] : 0) >= room[index];
  };
  const active = (name: string) => {
    if (state.schema.nodes[name]) return covers(nodeCover.get(name));
    const type = state.schema.marks[name];
    return type !== undefined && markOn(type);
  };
  return {
    marked: active,
    inBlock: active,
    attributes: (name) => ({ ...firstAttributes.get(name) }),
    // Only blocks carry an alignment here, no mark.
    aligned: (value) => covers(alignedNodes.get(value)),
  };
}
