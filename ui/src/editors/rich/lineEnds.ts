import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

// The engine lays out all the lines of a block again on every change to it. A plain text of
// lines with no blank line between them (a log, a table of data) is one paragraph of hard breaks,
// and each key in one of 256 KB held the window for a third of a second. So a block of no height
// follows each hard break: the engine lays out the lines between two such blocks as a block of
// their own. The break stays as it was, so the lines look, edit and are written as before.

const lineEnd = () => {
  const end = document.createElement("span");
  end.className = "line-end";
  return end;
};

// The line ends of the hard breaks that end between `from` and `to`.
export function lineEndsBetween(doc: PMNode, from: number, to: number): Decoration[] {
  const ends: Decoration[] = [];
  doc.nodesBetween(Math.max(0, from - 1), to, (node, pos) => {
    const end = pos + node.nodeSize;
    if (node.type.name === "hardBreak" && end >= from && end <= to) ends.push(Decoration.widget(end, lineEnd, { side: -1, key: "line-end" }));
  });
  return ends;
}

// What a transaction changed, as one range of its document.
function changedRange(tr: Transaction): [number, number] | null {
  let range: [number, number] | null = null;
  for (const map of tr.mapping.maps) {
    if (range) range = [map.map(range[0], -1), map.map(range[1], 1)];
    map.forEach((_oldStart, _oldEnd, start, end) => {
      range = range ? [Math.min(range[0], start), Math.max(range[1], end)] : [start, end];
    });
  }
  return range;
}

export const lineEndsKey = new PluginKey<DecorationSet>("lineEnds");

export const LineEnds = Extension.create({
  name: "lineEnds",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: lineEndsKey,
        state: {
          init: (_config, { doc }) => DecorationSet.create(doc, lineEndsBetween(doc, 0, doc.content.size)),
          // Kept as the text changes: a deleted break takes its line end with it, and only the
          // changed stretch is looked at again.
          apply(tr, ends) {
            const range = tr.docChanged ? changedRange(tr) : null;
            if (range === null) return ends;
            const [from, to] = range;
            const mapped = ends.map(tr.mapping, tr.doc);
            return mapped.remove(mapped.find(from, to)).add(tr.doc, lineEndsBetween(tr.doc, from, to));
          },
        },
        props: { decorations: (state) => lineEndsKey.getState(state) },
      }),
    ];
  },
});
