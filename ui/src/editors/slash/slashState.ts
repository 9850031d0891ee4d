import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState, Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { SLASH_COMMANDS, type SlashCommand } from "./slashCommands";

export interface SlashMenuState {
  open: boolean;
  startPos: number;
  query: string;
  position: { top: number; left: number };
}

const MAX_QUERY = 20;

export const CLOSED: SlashMenuState = { open: false, startPos: 0, query: "", position: { top: 0, left: 0 } };

type KeyLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey" | "metaKey">;

// "/" opens the menu at the start of a block or after white space, never inside a word ("and/or").
export function opensMenu(event: KeyLike, state: EditorState): boolean {
  if (event.key !== "/" || event.ctrlKey || event.altKey || event.metaKey) return false;
  const caret = state.selection.anchor;
  if (caret <= 1) return true;
  const before = state.doc.textBetween(caret - 1, caret);
  return before === "" || /^\s$/.test(before);
}

// The text typed after the "/", while the "/" still stands at `startPos` and the caret is after it
// in the same text block; null once either is no longer so.
export function triggerText(doc: PMNode, startPos: number, caret: number): string | null {
  if (caret <= startPos || startPos < 0 || caret > doc.content.size) return null;
  const $start = doc.resolve(startPos);
  const $caret = doc.resolve(caret);
  if (!$start.parent.isTextblock || !$start.sameParent($caret)) return null;
  return doc.textBetween(startPos, startPos + 1) === "/" ? doc.textBetween(startPos + 1, caret, "") : null;
}

// The next query, or null when the menu closes: the trigger is gone, or the query holds a space
// or grew too long (the typed text stays).
export function nextQuery(doc: PMNode, startPos: number, caret: number): string | null {
  const query = triggerText(doc, startPos, caret);
  if (query === null || query.includes(" ") || query.length > MAX_QUERY) return null;
  return query;
}

// Label or description holding the query, case-insensitively, in table order.
export function filterCommands(query: string, commands: readonly SlashCommand[] = SLASH_COMMANDS): readonly SlashCommand[] {
  if (query === "") return commands;
  const wanted = query.toLowerCase();
  return commands.filter((command) => command.label.toLowerCase().includes(wanted) || command.description.toLowerCase().includes(wanted));
}

// One editor's slash menu, kept outside React so that typing with the menu closed redraws
// nothing; the menu view subscribes to it.
export class SlashStore {
  private state = CLOSED;
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = () => this.state;

  private set(next: SlashMenuState) {
    this.state = next;
    this.listeners.forEach((listener) => listener());
  }

  // Key press in the editor: never consumes the key, so the "/" is typed as usual.
  keyDown(view: EditorView, event: KeyLike) {
    if (this.state.open || !opensMenu(event, view.state)) return;
    const caret = view.state.selection.anchor;
    let box: { bottom: number; left: number };
    try {
      box = view.coordsAtPos(caret);
    } catch {
      return;
    }
    this.set({ open: true, startPos: caret, query: "", position: { top: box.bottom + 4, left: box.left } });
  }

  // Edits before the "/" (page-layout cuts, collaborators) move it; the "/" typed at `startPos`
  // itself stays after it.
  map(transactions: readonly Transaction[]) {
    if (!this.state.open) return;
    let startPos = this.state.startPos;
    for (const tr of transactions) startPos = tr.mapping.map(startPos, -1);
    if (startPos !== this.state.startPos) this.state = { ...this.state, startPos };
  }

  // After a document change: the query follows the typing.
  follow(state: EditorState) {
    if (!this.state.open) return;
    const query = nextQuery(state.doc, this.state.startPos, state.selection.head);
    if (query === null) this.close();
    else if (query !== this.state.query) this.set({ ...this.state, query });
  }

  close = () => {
    if (this.state.open) this.set(CLOSED);
  };

  // Deletes the "/" and the query and closes; false, deleting nothing, when the text from the
  // "/" to the caret is no longer exactly those.
  execute = (editor: Editor): boolean => {
    const { open, startPos, query } = this.state;
    this.close();
    if (!open || editor.isDestroyed) return false;
    const caret = editor.state.selection.head;
    if (triggerText(editor.state.doc, startPos, caret) !== query) return false;
    editor.commands.deleteRange({ from: startPos, to: caret });
    return true;
  };
}
