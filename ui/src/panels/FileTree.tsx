import { memo, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type KeyboardEvent, type MouseEvent } from "react";
import { ask } from "../platform";
import { pathBaseName, pathDirName, type TreeEntry } from "../workspace";

export interface FileTreeProps {
  tree: TreeEntry[];
  rootPath: string | null;
  activePath: string | null;
  onOpenFile(path: string): void;
  onCreateFile(folder: string, name: string): void;
  onCreateFolder(folder: string, name: string): void;
  onRename(path: string, nextName: string): void;
  onMove(path: string, targetFolder: string): void;
  onDelete(path: string): void;
}

const ROW_HEIGHT = 31;
const OVERSCAN = 30;

interface Row {
  entry: TreeEntry;
  depth: number;
}

// The rows on show: every entry whose folders above it are all expanded, in tree order.
function visibleRows(tree: readonly TreeEntry[], collapsed: Record<string, boolean>): Row[] {
  const rows: Row[] = [];
  const walk = (entries: readonly TreeEntry[], depth: number) => {
    for (const entry of entries) {
      rows.push({ entry, depth });
      if (entry.isDirectory && !collapsed[entry.path]) walk(entry.children, depth + 1);
    }
  };
  walk(tree, 0);
  return rows;
}

// The web view's own text prompt; a cancelled or blank answer gives null.
function promptName(title: string, initial: string): string | null {
  const answer = window.prompt(title, initial);
  const name = answer?.trim() ?? "";
  return name === "" ? null : name;
}

export const FileTree = memo(function FileTree(props: FileTreeProps) {
  const { tree, rootPath, activePath } = props;
  const [dragged, setDragged] = useState<string | null>(null);
  const [collapsed, setCollapsed] = useState<Record<string, boolean>>({});
  const rows = useMemo(() => visibleRows(tree, collapsed), [tree, collapsed]);
  // Only the rows in view (and a margin) are drawn, so a large workspace stays quick.
  const body = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(0);
  useLayoutEffect(() => {
    const element = body.current;
    if (!element) return;
    const measure = () => setViewHeight(element.clientHeight);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [rootPath]);
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(rows.length, Math.ceil((scrollTop + (viewHeight || 1000)) / ROW_HEIGHT) + OVERSCAN);

  const createFileIn = (folder: string) => {
    const name = promptName("New file name", "Untitled.md");
    if (name !== null) props.onCreateFile(folder, name);
  };
  const createFolderIn = (folder: string) => {
    const name = promptName("New folder name", "New Folder");
    if (name !== null) props.onCreateFolder(folder, name);
  };
  const rename = (entry: TreeEntry) => {
    const name = promptName("Rename entry", entry.name);
    if (name !== null) props.onRename(entry.path, name);
  };
  const remove = async (entry: TreeEntry) => {
    const confirmed = await ask(`Delete ${entry.name}?`, { title: "Delete", kind: "warning" }).catch(() => false);
    if (confirmed) props.onDelete(entry.path);
  };

  const dropTarget = (entry: TreeEntry) => {
    if (entry.isDirectory) return entry.path;
    const folder = entry.path.slice(0, Math.max(0, entry.path.lastIndexOf("/")));
    return folder === "" ? (rootPath ?? pathDirName(entry.path)) : folder;
  };

  const onDrop = (event: DragEvent, entry: TreeEntry) => {
    event.preventDefault();
    if (dragged === null) return;
    if (dragged !== entry.path) props.onMove(dragged, dropTarget(entry));
    setDragged(null);
  };

  const activate = (entry: TreeEntry) => {
    if (entry.isDirectory) setCollapsed((map) => ({ ...map, [entry.path]: !map[entry.path] }));
    else props.onOpenFile(entry.path);
  };

  const action = (label: string, run: () => void, danger = false) => (
    <span
      role="button"
      tabIndex={0}
      className={`tl-tree-action${danger ? " tl-tree-action--danger" : ""}`}
      onClick={(event: MouseEvent) => {
        event.stopPropagation();
        run();
      }}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key !== "Enter" && event.key !== " ") return;
        event.preventDefault();
        event.stopPropagation();
        run();
      }}
    >
      {label}
    </span>
  );

  const drawRow = ({ entry, depth }: Row, index: number) => {
    const expanded = entry.isDirectory && !collapsed[entry.path];
    const classes = ["tl-tree-row", entry.isDirectory && "tl-tree-dir", entry.path === activePath && "is-active"];
    return (
      <div
        key={entry.path}
        role="button"
        tabIndex={0}
        className={classes.filter(Boolean).join(" ")}
        style={{ position: "absolute", top: index * ROW_HEIGHT, height: ROW_HEIGHT, paddingLeft: depth * 15 + 12 }}
        title={entry.path}
        draggable
        onDragStart={(event) => {
          event.dataTransfer.setData("text/plain", entry.path);
          setDragged(entry.path);
        }}
        onDragEnd={() => setDragged(null)}
        onDragOver={(event) => event.preventDefault()}
        onDrop={(event) => onDrop(event, entry)}
        onClick={() => activate(entry)}
        onKeyDown={(event) => {
          if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
          event.preventDefault();
          activate(entry);
        }}
      >
        <span className="tl-tree-glyph">{entry.isDirectory ? (expanded ? "–" : "+") : "·"}</span>
        <span className="tl-tree-name">{entry.name}</span>
        {entry.isDirectory && entry.children.length > 0 && <span className="tl-tree-count">{entry.children.length}</span>}
        <span className="tl-tree-actions">
          {action("rename", () => rename(entry))}
          {entry.isDirectory && action("+file", () => createFileIn(entry.path))}
          {entry.isDirectory && action("+dir", () => createFolderIn(entry.path))}
          {action("del", () => void remove(entry), true)}
        </span>
      </div>
    );
  };

  return (
    <aside className="flex w-[288px] flex-none flex-col border-r border-tv-border bg-tv-bg">
      <div className="border-b border-tv-border px-4 pb-3 pt-4">
        <div className="tl-shelf-head">Shelf</div>
        <div className="tl-shelf-sub mt-1 truncate">{rootPath === null ? "Open a folder" : pathBaseName(rootPath)}</div>
        {rootPath !== null && (
          <div className="mt-3 flex gap-2">
            <button type="button" className="editor-btn" onClick={() => createFileIn(rootPath)}>
              New file
            </button>
            <button type="button" className="editor-btn" onClick={() => createFolderIn(rootPath)}>
              New folder
            </button>
          </div>
        )}
      </div>
      <div ref={body} className="min-h-0 flex-1 overflow-y-auto" onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}>
        {rootPath === null ? (
          <p className="px-4 py-2 text-[13px] text-tv-text-muted">No folder open — choose one to begin.</p>
        ) : tree.length === 0 ? (
          <p className="px-4 py-2 text-[13px] text-tv-text-muted">This folder is empty.</p>
        ) : (
          <div className="relative" style={{ height: rows.length * ROW_HEIGHT }}>
            {rows.slice(first, last).map((row, offset) => drawRow(row, first + offset))}
          </div>
        )}
      </div>
    </aside>
  );
});
