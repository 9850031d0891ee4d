import type { Editor } from "@tiptap/core";
import type { Transaction } from "@tiptap/pm/state";
import { TextSelection } from "@tiptap/pm/state";
import { haystackOf, hitStarts, needleOf, type SearchOptions } from "../../search/textSearch";

// A match as a range of document positions; it never spans two text nodes.
export interface DocumentMatch {
  from: number;
  to: number;
}

export function searchDocument(editor: Editor, query: string, options: SearchOptions): DocumentMatch[] {
  const matches: DocumentMatch[] = [];
  if (query === "") return matches;
  const needle = needleOf(query, options);
  editor.state.doc.descendants((node, position) => {
    if (!node.isText) return true;
    const text = node.text!;
    for (const start of hitStarts(text, haystackOf(text, options), needle, options.wholeWord)) {
      matches.push({ from: position + start, to: position + start + needle.length });
    }
    return false;
  });
  return matches;
}

// Matches that do not overlap, taken from the start: replacing them never touches text that
// another replacement wrote.
export function separateMatches(matches: readonly DocumentMatch[]): DocumentMatch[] {
  const kept: DocumentMatch[] = [];
  for (const match of matches) {
    if (kept.length === 0 || match.from >= kept[kept.length - 1].to) kept.push(match);
  }
  return kept;
}

// The replacement goes in as text, never read as markup; an empty one deletes.
export function replaceMatches(tr: Transaction, matches: readonly DocumentMatch[], replacement: string): Transaction {
  for (let i = matches.length - 1; i >= 0; i--) {
    const { from, to } = matches[i];
    if (replacement === "") tr.delete(from, to);
    else tr.insertText(replacement, from, to);
  }
  return tr;
}

export function scrollToPosition(editor: Editor, position: number): void {
  try {
    const { node } = editor.view.domAtPos(position);
    const element = node instanceof Element ? node : node.parentElement;
    element?.scrollIntoView({ block: "center", behavior: "smooth" });
  } catch {
    // A match that cannot be scrolled to stays selected where it is.
  }
}

export const selectionOf = (editor: Editor, match: DocumentMatch) => TextSelection.create(editor.state.doc, match.from, match.to);

// Selects match `n` (clamped to the matches there are) with the editor focused.
export function selectNthMatch(editor: Editor, query: string, n: number, options: SearchOptions): boolean {
  const matches = searchDocument(editor, query, options);
  if (matches.length === 0) return false;
  const match = matches[Math.max(0, Math.min(n, matches.length - 1))];
  editor.view.focus();
  editor.view.dispatch(editor.state.tr.setSelection(selectionOf(editor, match)));
  scrollToPosition(editor, match.from);
  return true;
}
