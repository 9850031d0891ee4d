import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { IconSet } from "../../theme/icons";
import { markCurrentMatch, showCurrentMatch } from "./currentMatch";
import { replaceAllInPieces } from "./replaceAll";
import { replaceMatches, scrollToPosition, searchDocument, selectionOf, separateMatches, type DocumentMatch } from "./searchDocument";

export interface FindReplaceBarProps {
  editor: Editor | null;
  onClose(): void;
}

const ReplaceIcon = IconSet["arrow-right-left"];
const PreviousIcon = IconSet["chevron-up"];
const NextIcon = IconSet["chevron-down"];
const CloseIcon = IconSet.x;

const REFRESH_DELAY_MS = 200;
const AFTER_REPLACE_MS = 50;

// Selects a match without taking the focus from the bar, whose next keystroke would otherwise
// overwrite it; the decoration shows where it is.
function showMatch(editor: Editor, match: DocumentMatch | null) {
  if (editor.isDestroyed) return;
  const tr = markCurrentMatch(editor.state.tr, match);
  if (match) tr.setSelection(selectionOf(editor, match));
  editor.view.dispatch(tr);
  if (match) scrollToPosition(editor, match.from);
}

export function FindReplaceBar({ editor, onClose }: FindReplaceBarProps) {
  const [find, setFind] = useState("");
  const [replacement, setReplacement] = useState("");
  const [replaceShown, setReplaceShown] = useState(false);
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [count, setCount] = useState(0);
  const [current, setCurrent] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const laterTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => field.current?.focus(), []);
  useEffect(() => (editor ? showCurrentMatch(editor) : undefined), [editor]);
  useEffect(() => () => clearTimeout(laterTimer.current), []);

  // Stepping through matches and replacing them all search a document that has not changed since
  // the count: the last search's matches serve until it does.
  const search = useMemo(() => {
    let last: { doc: PMNode; matches: DocumentMatch[] } | null = null;
    return () => {
      if (!editor) return [];
      if (last?.doc !== editor.state.doc) last = { doc: editor.state.doc, matches: searchDocument(editor, find, { caseSensitive, wholeWord }) };
      return last.matches;
    };
  }, [editor, find, caseSensitive, wholeWord]);

  const refresh = useCallback(() => {
    const matches = search();
    setCount(matches.length);
    setCurrent(matches.length > 0 ? 1 : 0);
    if (editor) showMatch(editor, matches[0] ?? null);
  }, [editor, search]);

  useEffect(() => {
    const timer = setTimeout(refresh, REFRESH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [refresh]);

  const go = (step: 1 | -1) => {
    if (!editor || count === 0) return;
    const matches = search();
    if (matches.length === 0) return refresh();
    const next = step === 1 ? (current >= matches.length ? 1 : current + 1) : current <= 1 ? matches.length : current - 1;
    setCount(matches.length);
    setCurrent(next);
    showMatch(editor, matches[next - 1]);
  };

  const replace = async (every: boolean) => {
    if (!editor || count === 0) return;
    const matches = search();
    clearTimeout(laterTimer.current);
    // Counted again once every match is replaced.
    if (matches.length > 0 && every) await replaceAllInPieces(editor, separateMatches(matches), replacement, (tr) => markCurrentMatch(tr, null));
    else if (matches.length > 0) editor.view.dispatch(markCurrentMatch(replaceMatches(editor.state.tr, [matches[Math.min(Math.max(current, 1), matches.length) - 1]], replacement), null));
    clearTimeout(laterTimer.current);
    laterTimer.current = setTimeout(refresh, AFTER_REPLACE_MS);
  };

  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.key === "Escape") {
      // The bar takes this Escape; focus mode stays on.
      event.preventDefault();
      event.stopPropagation();
      onClose();
    } else if (event.key === "Enter" && event.target instanceof HTMLInputElement) {
      event.preventDefault();
      go(event.shiftKey ? -1 : 1);
    }
  };

  const counter = count > 0 ? `${current} of ${count}` : find !== "" ? "No matches" : "";
  const toggle = (pressed: boolean) => `editor-btn tl-find-toggle${pressed ? " is-active" : ""}`;

  return (
    // Pressing the buttons leaves the focus in the boxes.
    <div className="tl-find-bar" role="search" onKeyDown={onKeyDown} onMouseDown={(event) => !(event.target instanceof HTMLInputElement) && event.preventDefault()}>
      <div className="tl-find-row">
        <button
          type="button"
          className={`editor-btn editor-btn--icon${replaceShown ? " is-active" : ""}`}
          title="Toggle replace"
          aria-label="Toggle replace"
          aria-pressed={replaceShown}
          onClick={() => setReplaceShown((shown) => !shown)}
        >
          <ReplaceIcon size={14} />
        </button>
        <input ref={field} className="tl-find-input" value={find} placeholder="Find..." aria-label="Find" onChange={(event) => setFind(event.target.value)} />
        <span className="tl-find-counter" aria-live="polite">
          {counter}
        </span>
        <button type="button" className={toggle(caseSensitive)} title="Case sensitive" aria-pressed={caseSensitive} onClick={() => setCaseSensitive((on) => !on)}>
          Aa
        </button>
        <button type="button" className={toggle(wholeWord)} title="Whole word" aria-pressed={wholeWord} onClick={() => setWholeWord((on) => !on)}>
          W
        </button>
        <span className="editor-divider" />
        <button type="button" className="editor-btn editor-btn--icon" title="Previous (Shift+Enter)" aria-label="Previous (Shift+Enter)" onClick={() => go(-1)}>
          <PreviousIcon size={14} />
        </button>
        <button type="button" className="editor-btn editor-btn--icon" title="Next (Enter)" aria-label="Next (Enter)" onClick={() => go(1)}>
          <NextIcon size={14} />
        </button>
        <button type="button" className="editor-btn editor-btn--icon" title="Close (Esc)" aria-label="Close (Esc)" onClick={onClose}>
          <CloseIcon size={14} />
        </button>
      </div>
      {replaceShown && (
        <div className="tl-find-row">
          <input
            className="tl-find-input"
            value={replacement}
            placeholder="Replace..."
            aria-label="Replace with"
            onChange={(event) => setReplacement(event.target.value)}
          />
          <button type="button" className="editor-btn" onClick={() => void replace(false)}>
            Replace
          </button>
          <button type="button" className="editor-btn" onClick={() => void replace(true)}>
            All
          </button>
        </div>
      )}
    </div>
  );
}
