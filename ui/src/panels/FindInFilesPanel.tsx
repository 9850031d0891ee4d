import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { Backdrop } from "./Backdrop";
import { searchParts, ShardedCorpus, workerShard, type FoundMatches } from "../search/shardedCorpus";
import type { SearchItem, SearchOptions } from "../search/textSearch";
import { IconSet } from "../theme/icons";
import { DiskBridge, flattenFiles, type TreeEntry } from "../workspace";
import { indexTexts, SEARCH_CAP } from "./findInFilesIndex";
import { ListScroll, ResultRows } from "./findResultRows";

export interface FindInFilesPanelProps {
  onClose(): void;
  rootPath: string | null;
  tree: TreeEntry[];
  // The open tabs' texts once their editors have written them out, which for a long document just
  // edited takes a while: nothing is searched before.
  openTabs(): Promise<SearchItem[]>;
  onOpenResult(path: string, query: string, index: number, options: SearchOptions): void;
}

// Headings and matches share one height, so only the rows in sight are drawn.
const ROW_HEIGHT = 28;
const SPARE_ROWS = 8;
const UNMEASURED_HEIGHT = 480;

const FileSearchIcon = IconSet["file-search"];

const counted = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

// Long lines are shown around their match.
const BEFORE_MATCH = 60;
const AFTER_MATCH = 240;

function MatchText({ lineText, column, length }: { lineText: string; column: number; length: number }) {
  const text = lineText.trimStart();
  const at = Math.max(0, column - 1 - (lineText.length - text.length));
  const before = text.slice(0, at);
  const after = text.slice(at + length);
  return (
    <span className="min-w-0 flex-1 truncate font-mono text-[12px] text-tv-text-secondary">
      {before.length > BEFORE_MATCH ? `…${before.slice(-BEFORE_MATCH)}` : before}
      <mark className="rounded-sm bg-tv-accent-strong text-tv-text">{text.slice(at, at + length)}</mark>
      {after.slice(0, AFTER_MATCH)}
    </span>
  );
}

export function FindInFilesPanel({ onClose, rootPath, tree, openTabs, onOpenResult }: FindInFilesPanelProps) {
  // What is searched is taken once, as the dialog opens.
  const [opening] = useState(() => ({ files: flattenFiles(tree).map((file) => file.path), openTabs: openTabs() }));
  const [corpus, setCorpus] = useState<ShardedCorpus | null>(null);
  const [found, setFound] = useState<FoundMatches | null>(null);
  const [query, setQuery] = useState("");
  const [caseSensitive, setCaseSensitive] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [selected, setSelected] = useState(0);
  const [view, setView] = useState({ top: 0, height: UNMEASURED_HEIGHT });
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const mounted = useRef(true);

  useEffect(() => field.current?.focus(), []);

  // The query in the box while the texts come in.
  const typed = useRef({ query, options: { caseSensitive, wholeWord } });
  typed.current = { query, options: { caseSensitive, wholeWord } };

  useEffect(() => {
    mounted.current = true;
    const read = async (paths: string[]) => (await DiskBridge.readTextFilesCapped(paths, SEARCH_CAP)).map((text) => (typeof text === "string" ? text : null));
    const growing = new ShardedCorpus(searchParts(), workerShard);
    // Each text is folded and counted as it comes in, so the count is ready with the last one;
    // the query is passed on when the dialog has rendered again.
    let counted: typeof typed.current | null = null;
    const add = (item: SearchItem) => {
      if (typed.current !== counted) {
        counted = typed.current;
        growing.typed(counted.query, counted.options);
      }
      growing.add(item);
    };
    void (async () => {
      const tabs = await opening.openTabs;
      if (mounted.current) await indexTexts(opening.files, tabs, read, add, () => mounted.current);
      if (mounted.current) setCorpus(growing);
    })();
    return () => {
      mounted.current = false;
      growing.close();
    };
  }, [opening]);

  // Searched before the keystroke's frame is drawn; the answers come in the order asked.
  useLayoutEffect(() => {
    if (!corpus) return;
    void corpus.search(query, { caseSensitive, wholeWord }).then((search) => mounted.current && setFound(search));
  }, [corpus, query, caseSensitive, wholeWord]);

  const rows = useMemo(() => (found ? new ResultRows(found) : null), [found]);
  const total = rows?.search.total ?? 0;
  // The list shown is of another query or other options until the answer comes.
  const searching = !found || found.query !== query || found.options.caseSensitive !== caseSensitive || found.options.wholeWord !== wholeWord;

  // A new result list keeps the selection, clamped to its last result. Clamped while rendering,
  // so a keystroke that leaves it be renders once.
  const current = Math.min(selected, Math.max(0, total - 1));
  if (current !== selected) setSelected(current);

  const listed = rows && found?.query !== "" ? rows.count : 0;
  const scroll = useMemo(() => new ListScroll(listed, ROW_HEIGHT, view.height), [listed, view.height]);

  useLayoutEffect(() => {
    const element = list.current;
    if (!element || !rows || total === 0) return;
    const top = scroll.reveal(rows.rowOfResult(current), element.scrollTop);
    if (top !== null) element.scrollTop = top;
  }, [rows, current, total, scroll]);

  // Set only when it changed: an update, even to the same view, renders the dialog again.
  const measure = () => {
    const element = list.current;
    if (!element) return;
    const top = element.scrollTop;
    const height = element.clientHeight || UNMEASURED_HEIGHT;
    if (top !== view.top || height !== view.height) setView({ top, height });
  };
  useLayoutEffect(measure, [rows]);

  const open = (result: number) => {
    if (!rows || !found) return;
    const { path, index } = rows.result(result);
    onOpenResult(path, found.query, index, found.options);
    onClose();
  };

  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.key === "Escape") {
      // The dialog takes this Escape; focus mode stays on.
      event.preventDefault();
      event.stopPropagation();
      onClose();
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (total > 0) open(current);
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (total > 0) setSelected((current + (event.key === "ArrowDown" ? 1 : -1) + total) % total);
    }
  };

  let summary: string;
  if (!rows) summary = "Indexing workspace…";
  else if (rows.search.query === "") summary = "Type to search every tab and workspace file";
  else if (total === 0) summary = "No matches";
  else summary = `${counted(total, "match", "matches")} in ${counted(rows.search.files.length, "file", "files")}`;

  const displayPath = (path: string) => (rootPath ? path.replace(`${rootPath}/`, "") : path);

  const drawn: React.ReactNode[] = [];
  if (rows && listed > 0) {
    const shown = scroll.firstRow(view.top);
    const first = Math.max(0, Math.floor(shown) - SPARE_ROWS);
    const last = Math.min(listed, Math.ceil(shown + view.height / ROW_HEIGHT) + SPARE_ROWS);
    for (let row = first; row < last; row++) {
      const style = { top: scroll.top(row, view.top), height: ROW_HEIGHT };
      const at = rows.at(row);
      if (at.kind === "file") {
        drawn.push(
          <div key={`f${row}`} className="absolute inset-x-0 flex items-center gap-2 px-4 text-[12px] font-semibold text-tv-text" style={style}>
            <span className="min-w-0 truncate">{displayPath(at.path)}</span>
            <span className="font-normal text-tv-text-muted">{at.count}</span>
          </div>,
        );
        continue;
      }
      const match = rows.search.match(at.file, at.index);
      drawn.push(
        <div
          key={`r${row}`}
          role="option"
          aria-selected={at.result === current}
          className={`absolute inset-x-2 flex cursor-pointer items-center gap-3 rounded-md px-4 ${at.result === current ? "bg-tv-accent-soft" : ""}`}
          style={style}
          onMouseMove={() => at.result !== current && setSelected(at.result)}
          onClick={() => open(at.result)}
        >
          <span className="w-16 flex-none text-right font-mono text-[11px] text-tv-text-muted">
            {match.line}:{match.column}
          </span>
          <MatchText lineText={match.lineText} column={match.column} length={rows.search.needle.length} />
        </div>,
      );
    }
  }

  const toggle = (pressed: boolean) => `editor-btn tl-find-toggle${pressed ? " is-active" : ""}`;
  // The toggles leave the focus in the query box.
  const keepFocus = (event: React.MouseEvent) => event.preventDefault();

  return (
    <Backdrop className="pt-[10vh]" onClose={onClose}>
      <div role="dialog" aria-label="Find in files" aria-busy={searching} className="flex h-fit max-h-[75vh] w-full max-w-[760px] flex-col overflow-hidden rounded-xl border border-tv-border bg-tv-surface shadow-2xl">
        <div className="flex items-center gap-3 border-b border-tv-border px-4 py-3">
          <FileSearchIcon className="flex-none text-tv-text-muted" />
          <input
            ref={field}
            value={query}
            placeholder="Find in all files…"
            aria-label="Find in files"
            className="flex-1 bg-transparent text-[15px] text-tv-text outline-none placeholder:text-tv-text-muted"
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <button type="button" className={toggle(caseSensitive)} title="Case sensitive" aria-pressed={caseSensitive} onMouseDown={keepFocus} onClick={() => setCaseSensitive((on) => !on)}>
            Aa
          </button>
          <button type="button" className={toggle(wholeWord)} title="Whole word" aria-pressed={wholeWord} onMouseDown={keepFocus} onClick={() => setWholeWord((on) => !on)}>
            W
          </button>
        </div>
        <div className="flex justify-between border-b border-tv-border px-4 py-2 text-[11px] text-tv-text-muted">
          <span className="tl-find-summary">{summary}</span>
          <span>
            <kbd className="editor-menu-kbd">↑↓</kbd> navigate · <kbd className="editor-menu-kbd">↵</kbd> open ·{" "}
            <kbd className="editor-menu-kbd">esc</kbd> close
          </span>
        </div>
        {rows && rows.search.query !== "" && total === 0 ? (
          <p className="px-4 py-6 text-[13px] text-tv-text-muted">No matches in the workspace.</p>
        ) : (
          <div ref={list} role="listbox" aria-label="Matches" className="relative min-h-0 overflow-y-auto" onScroll={measure}>
            <div className="relative" style={{ height: scroll.height }}>
              {drawn}
            </div>
          </div>
        )}
      </div>
    </Backdrop>
  );
}
