import { Table } from "@tiptap/extension-table";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin } from "@tiptap/pm/state";
import { TableMap, tableEditingKey } from "@tiptap/pm/tables";
import { isTable } from "../convert/nodeKinds";

const needsFix = (node: PMNode) => isTable(node) && TableMap.get(node).problems !== null;

function anyTableNeedsFix(node: PMNode): boolean {
  let found = false;
  node.descendants((child) => {
    found ||= needsFix(child);
    return !found && !child.isTextblock;
  });
  return found;
}

// Whether a table that is new or changed in `cur` is malformed. A block kept from `old` as it was
// needs no look, as the library's own check assumes: it has kept every table it saw whole. Kept
// blocks are looked for a few places around their own, and text is not gone into: it holds no table.
export function changedTableNeedsFix(old: PMNode, cur: PMNode): boolean {
  outer: for (let i = 0, j = 0; i < cur.childCount; i++) {
    const child = cur.child(i);
    for (let scan = Math.max(j, i - 3), end = Math.min(old.childCount, i + 3); scan < end; scan++) {
      if (old.child(scan) === child) {
        j = scan + 1;
        continue outer;
      }
    }
    if (needsFix(child) || (!child.isTextblock && anyTableNeedsFix(child))) return true;
  }
  return false;
}

// The library's table editing looks for a table to fix after each transaction: where a whole
// document was put in, it compared every block with every block before it and went into all text,
// 80-190 ms of putting an opened document of ten thousand paragraphs in. Its check runs only when
// a changed table needs it.
export const CheckedTable = Table.extend({
  addProseMirrorPlugins() {
    return (this.parent?.() ?? []).map((plugin) => {
      const append = plugin.spec.appendTransaction;
      if (plugin.spec.key !== tableEditingKey || !append) return plugin;
      return new Plugin({
        ...plugin.spec,
        appendTransaction: (transactions, oldState, state) =>
          append.call(plugin, transactions, oldState.doc !== state.doc && changedTableNeedsFix(oldState.doc, state.doc) ? oldState : state, state),
      });
    });
  },
});
