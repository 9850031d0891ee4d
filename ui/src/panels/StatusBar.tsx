import { useEffect, useMemo, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { useDocumentStore, type DocumentState } from "../documents";
import {
  encodingLabels,
  encodingOptions,
  lineEndingOptions,
  useWorkspaceStore,
  type EncodingId,
  type LineEnding,
  type WorkspaceState,
} from "../workspace";
import { documentText, fileWordText, type ReadabilityStats } from "./readability";
import { StatusMenu } from "./StatusMenu";
import { textStatsInSlices } from "./textStatsInSlices";
import { countWordsInSlices, SLICE_CHARS } from "./wordCountInSlices";
import { WritingGoalCard } from "./WritingGoalCard";

// How long a text must stay unchanged before the bar counts it: counting a long file takes
// longer than a keystroke, so it never runs inside one.
export const SETTLE_MS = 300;

interface Source<S> {
  getState(): S;
  subscribe(listener: (state: S) => void): () => void;
}

// The text `read` finds in a store under `key`, handed on once it has stopped changing for a
// moment; another key is read at once.
function useSettledText<S>(store: Source<S>, key: string | null, read: (state: S, key: string) => string): string {
  const [settled, setSettled] = useState(() => ({ key, text: key === null ? "" : read(store.getState(), key) }));
  useEffect(() => {
    if (key === null) return;
    const settle = () => {
      const text = read(store.getState(), key);
      setSettled((current) => (current.key === key && current.text === text ? current : { key, text }));
    };
    settle();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const stop = store.subscribe(() => {
      clearTimeout(timer);
      timer = setTimeout(settle, SETTLE_MS);
    });
    return () => {
      stop();
      clearTimeout(timer);
    };
  }, [store, key, read]);
  if (key === null) return "";
  return settled.key === key ? settled.text : read(store.getState(), key);
}

// Figures of a text, counted in slices by `count` (which answers a text of one slice at once):
// a short text's as it is shown; a long one's once counted, the last figures of the same `key`
// (the same file, being edited) showing meanwhile, never those of another file.
function useFigures<F>(key: string, text: string, count: (text: string, done: (figures: F) => void) => () => void): F | null {
  const [counted, setCounted] = useState<{ key: string; text: string; figures: F } | null>(null);
  useEffect(() => count(text, (figures) => setCounted({ key, text, figures })), [key, text, count]);
  if (counted?.key === key && counted.text === text) return counted.figures;
  if (text.length <= SLICE_CHARS) {
    let figures: F | null = null;
    count(text, (now) => (figures = now));
    return figures;
  }
  return counted?.key === key ? counted.figures : null;
}

const fileTextOf = (state: WorkspaceState, id: string) => state.tabs.find((tab) => tab.id === id)?.content ?? "";
const documentContentOf = (state: DocumentState, id: string) => state.tabs.find((tab) => tab.id === id)?.content ?? "";

const workspace = () => useWorkspaceStore.getState();

function Readability({ stats }: { stats: ReadabilityStats }) {
  return (
    <span title={`Flesch-Kincaid: ${stats.fleschKincaid} | Fog: ${stats.gunningFog} | Ease: ${stats.fleschEase}`}>
      {stats.level} · {stats.readingTime} min read
    </span>
  );
}

function SavedState({ dirty }: { dirty: boolean }) {
  return dirty ? <span className="text-tv-accent">Modified</span> : <span>Saved</span>;
}

function PathLabel({ path }: { path: string }) {
  return (
    <span className="max-w-[300px] truncate" title={path}>
      {path}
    </span>
  );
}

// The bar along the bottom of the editor area: the active file's state, counts and save format.
export function StatusBar() {
  const file = useWorkspaceStore(
    useShallow((state) => {
      const tab = state.tabs.find((open) => open.id === state.activeTabId);
      return tab ? { id: tab.id, path: tab.path, dirty: tab.dirty, encoding: tab.encoding, lineEnding: tab.lineEnding } : null;
    }),
  );
  const doc = useDocumentStore(
    useShallow((state) => {
      const tab = state.tabs.find((entry) => entry.id === state.activeTabId);
      return {
        id: tab?.id ?? null,
        filePath: tab?.filePath ?? "",
        docMode: tab?.docMode,
        cached: state.closedTabs.length,
        spellCheck: state.spellCheck,
      };
    }),
  );

  const fileText = useSettledText(useWorkspaceStore, file?.id ?? null, fileTextOf);
  const content = useSettledText(useDocumentStore, doc.id, documentContentOf);
  const path = file?.path ?? "";
  const rich = doc.id !== null;
  const fileWords = useFigures(path, useMemo(() => fileWordText(path, fileText), [path, fileText]), countWordsInSlices);
  const text = useMemo(() => documentText(content), [content]);
  const figures = useFigures(doc.id ?? "", text, textStatsInSlices);
  const words = rich ? figures?.words : fileWords;

  if (!file) return null;

  return (
    <footer className="tl-status-bar flex flex-none select-none items-center justify-between gap-4 border-t border-tv-border bg-tv-bg-secondary px-4 py-[5px] text-[11px] text-tv-text-muted">
      <div className="flex min-w-0 items-center gap-4">
        <SavedState dirty={file.dirty} />
        {words != null && <span>{words} words</span>}
        {rich && <span>{text.length} chars</span>}
        {rich && figures?.stats && <Readability stats={figures.stats} />}
        {fileWords !== null && <WritingGoalCard path={file.path} wordCount={fileWords} />}
        {rich && doc.cached > 0 && <span className="opacity-60">{doc.cached} cached</span>}
      </div>
      <div className="flex min-w-0 items-center gap-4">
        <StatusMenu
          ariaLabel={`Line endings: ${file.lineEnding} (click to convert)`}
          label={file.lineEnding}
          options={lineEndingOptions.map((value) => ({ value, label: `Convert to ${value}` }))}
          current={file.lineEnding}
          onSelect={(value) => workspace().convertTabLineEnding(file.id, value as LineEnding)}
        />
        <StatusMenu
          ariaLabel={`Encoding: ${encodingLabels[file.encoding]} (applies on save)`}
          label={encodingLabels[file.encoding]}
          options={encodingOptions.map((value) => ({ value, label: encodingLabels[value] }))}
          current={file.encoding}
          onSelect={(value) => workspace().setTabEncoding(file.id, value as EncodingId)}
        />
        {rich && (
          <button
            type="button"
            className={`tl-status-button${doc.spellCheck ? " text-tv-accent" : ""}`}
            title={`Spell check: ${doc.spellCheck ? "ON" : "OFF"} (click to toggle)`}
            aria-pressed={doc.spellCheck}
            onClick={() => useDocumentStore.getState().toggleSpellCheck()}
          >
            {doc.spellCheck ? "ABC✓" : "ABC"}
          </button>
        )}
        <PathLabel path={rich ? doc.filePath : file.path} />
        {rich && <span>{doc.docMode === "doc" ? "Tindravel Doc" : "Tindravel Note"}</span>}
      </div>
    </footer>
  );
}
