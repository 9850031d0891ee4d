import { useEffect, useMemo, useRef, useState } from "react";
import { Backdrop } from "./Backdrop";
import type { TreeEntry } from "../workspace";
import { scoreQuickOpen } from "./quickOpenScore";

export interface QuickOpenProps {
  tree: TreeEntry[];
  rootPath: string | null;
  query: string;
  onQueryChange(query: string): void;
  onOpen(path: string): void;
  onClose(): void;
}

const folderOf = (relative: string) => relative.slice(0, Math.max(0, relative.lastIndexOf("/")));

export function QuickOpen({ tree, rootPath, query, onQueryChange, onOpen, onClose }: QuickOpenProps) {
  const results = useMemo(() => scoreQuickOpen(tree, rootPath, query), [tree, rootPath, query]);
  const [selected, setSelected] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const index = Math.min(selected, Math.max(0, results.length - 1));

  useEffect(() => field.current?.focus(), []);
  // A new result list keeps the selected index, clamped to its last row.
  useEffect(() => setSelected((current) => Math.min(current, Math.max(0, results.length - 1))), [results]);
  useEffect(() => {
    list.current?.children[index]?.scrollIntoView?.({ block: "nearest" });
  }, [index]);

  const open = (path: string) => {
    onOpen(path);
    onClose();
  };

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key === "Escape") {
      // Quick open takes this Escape; focus mode stays on.
      event.preventDefault();
      event.stopPropagation();
      onClose();
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (results.length > 0) open(results[index].file.path);
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (results.length === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      setSelected((index + step + results.length) % results.length);
    }
  };

  return (
    <Backdrop className="pt-[12vh]" onClose={onClose}>
      <div role="dialog" aria-label="Quick open" className="flex h-fit max-h-[70vh] w-full max-w-[672px] flex-col overflow-hidden rounded-xl border border-tv-border bg-tv-surface shadow-2xl">
        <div className="flex items-center gap-3 border-b border-tv-border px-4 py-3">
          <span className="text-lg text-tv-text-muted">⌕</span>
          <input
            ref={field}
            value={query}
            placeholder="Search by file name or path…"
            className="flex-1 bg-transparent text-[15px] text-tv-text outline-none placeholder:text-tv-text-muted"
            onChange={(event) => onQueryChange(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <span className="tl-shelf-head">Quick open</span>
        </div>
        {results.length === 0 ? (
          <p className="px-4 py-6 text-[13px] text-tv-text-muted">No matching files.</p>
        ) : (
          <ul ref={list} className="min-h-0 overflow-y-auto p-2">
            {results.map((result, i) => (
              <li
                key={result.file.path}
                className={`flex cursor-pointer items-baseline gap-3 rounded-lg px-3 py-2 ${i === index ? "bg-tv-accent-soft text-tv-text" : "text-tv-text-secondary"}`}
                onMouseMove={() => setSelected(i)}
                onClick={() => open(result.file.path)}
              >
                <span className="truncate text-[14px]">{result.file.name}</span>
                <span className="truncate text-[12px] text-tv-text-muted">{folderOf(result.text)}</span>
              </li>
            ))}
          </ul>
        )}
        <div className="flex justify-between border-t border-tv-border px-4 py-2 text-[11px] text-tv-text-muted">
          <span>
            <kbd className="editor-menu-kbd">↑↓</kbd> navigate <kbd className="editor-menu-kbd ml-3">↵</kbd> open
          </span>
          <span>
            <kbd className="editor-menu-kbd">esc</kbd> close
          </span>
        </div>
      </div>
    </Backdrop>
  );
}
