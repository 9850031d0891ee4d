import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";

// The engine lays out all the lines of a block again on every change to it. A plain text of
// lines with no blank line between them (a log, a table of data) is one paragraph of hard breaks,
// and each key in one of 256 KB held the window for a third of a second. So a block of no height
// follows every few hard breaks: the engine lays out the lines between two such blocks as a block
// of their own. The breaks stay as they were, so the lines look, edit and are written as before.
// One after every break made the engine's first layout of a long text half again as long.
export const LINES_PER_BLOCK = 8;

// The lines of a code block are one block too, ended by line feeds. A feed at the end of a block
// left the engine's caret no line to go up to (it left the code block), so there the feed is not
// drawn, and the line end after it ends the line instead.
const FEED = "line-feed";

const lineEnd = () => {
  const end = document.createElement("span");
  end.className = "line-end";
  return end;
};

const endsAt = (ends: DecorationSet, end: number) => ends.find(end, end).some((known) => known.from === end && known.to === end);

// Each place between `from` and `to` where a line ends: after a hard break, or after a line feed
// in code.
function eachLineEnd(doc: PMNode, from: number, to: number, visit: (end: number, feed: boolean) => void) {
  doc.nodesBetween(Math.max(0, from - 1), to, (node, pos, parent) => {
    if (node.type.name === "hardBreak") {
      const end = pos + node.nodeSize;
      if (end >= from && end <= to) visit(end, false);
    } else if (node.isText && parent?.type.name === "codeBlock") {
      const text = node.text!;
      for (let at = text.indexOf("\n", Math.max(0, from - pos - 1)); at >= 0 && pos + at < to; at = text.indexOf("\n", at + 1)) visit(pos + at + 1, true);
    }
  });
}

// How far back the lines before a stretch are counted.
const LOOK_BACK = 2048;

// Line ends for the lines that end between `from` and `to`, one after every LINES_PER_BLOCK of
// them counted from the last that has one in `ends`. The lines just before the stretch count
// too, so that a stretch looked at alone (a long block put in a run at a time) goes on from them.
function lineEndsBetween(doc: PMNode, from: number, to: number, ends = DecorationSet.empty): Decoration[] {
  const added: Decoration[] = [];
  let lines = 0;
  eachLineEnd(doc, from - LOOK_BACK, from - 1, (end) => void (lines = endsAt(ends, end) ? 0 : Math.min(lines + 1, LINES_PER_BLOCK - 1)));
  eachLineEnd(doc, from, to, (end, feed) => {
    if (endsAt(ends, end)) lines = 0;
    else if (++lines === LINES_PER_BLOCK) {
      if (feed) added.push(Decoration.inline(end - 1, end, { class: FEED }));
      added.push(Decoration.widget(end, lineEnd, { side: -1, key: "line-end" }));
      lines = 0;
    }
  });
  return added;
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

// Whether the line feed at `at` is one not drawn: the only inline decoration here.
const isHiddenFeed = (state: EditorState, at: number) =>
  at >= 0 && lineEndsKey.getState(state)!.find(at, at + 1).some((feed) => feed.from === at && feed.to === at + 1);

// The engine cannot delete a feed it does not draw: Backspace after one and Delete before one
// take it out here, with any modifier, as they would a drawn one at a line's edge.
function deleteHiddenFeed(view: EditorView, event: KeyboardEvent): boolean {
  const { empty, head } = view.state.selection;
  const at = event.key === "Backspace" ? head - 1 : event.key === "Delete" ? head : -1;
  if (!empty || !isHiddenFeed(view.state, at)) return false;
  view.dispatch(view.state.tr.delete(at, at + 1).scrollIntoView());
  return true;
}

export const LineEnds = Extension.create({
  name: "lineEnds",
  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: lineEndsKey,
        state: {
          init: (_config, { doc }) => DecorationSet.create(doc, lineEndsBetween(doc, 0, doc.content.size)),
          // Kept as the text changes: a line end stays after its break and goes with it, and
          // only the changed stretch is looked at for new ones.
          apply(tr, ends) {
            const range = tr.docChanged ? changedRange(tr) : null;
            if (range === null) return ends;
            const mapped = ends.map(tr.mapping, tr.doc);
            return mapped.add(tr.doc, lineEndsBetween(tr.doc, range[0], range[1], mapped));
          },
        },
        props: { decorations: (state) => lineEndsKey.getState(state), handleKeyDown: deleteHiddenFeed },
      }),
    ];
  },
});
