import type { Editor } from "@tiptap/core";

// Accepts or rejects the edits in one step, from the last listed to the first.
export function resolveEdits(editor: Editor, ids: string[], outcome: "accept" | "reject") {
  const chain = editor.chain();
  for (const id of [...ids].reverse()) {
    if (outcome === "accept") chain.acceptSuggestedEdit(id);
    else chain.rejectSuggestedEdit(id);
  }
  chain.run();
}
