import type { Editor } from "@tiptap/core";
import { Plugin, PluginKey, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import type { DocumentMatch } from "./searchDocument";

// The find bar keeps the focus in its box, where the editor's own selection does not show: the
// current match is drawn as a decoration instead, for as long as the bar is open.
const currentMatchKey = new PluginKey<DecorationSet>("findCurrentMatch");

function currentMatchPlugin() {
  return new Plugin<DecorationSet>({
    key: currentMatchKey,
    state: {
      init: () => DecorationSet.empty,
      apply(tr, set) {
        const match = tr.getMeta(currentMatchKey) as DocumentMatch | null | undefined;
        if (match === undefined) return set.map(tr.mapping, tr.doc);
        if (match === null) return DecorationSet.empty;
        return DecorationSet.create(tr.doc, [Decoration.inline(match.from, match.to, { class: "tl-find-current" })]);
      },
    },
    props: { decorations: (state) => currentMatchKey.getState(state) },
  });
}

export function showCurrentMatch(editor: Editor): () => void {
  editor.registerPlugin(currentMatchPlugin());
  return () => {
    if (!editor.isDestroyed) editor.unregisterPlugin(currentMatchKey);
  };
}

export const markCurrentMatch = (tr: Transaction, match: DocumentMatch | null) => tr.setMeta(currentMatchKey, match);
