import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { useCallback, useRef, useState } from "react";
import { useDocumentStore } from "../../documents";
import { useDismiss } from "../../support/useDismiss";
import { IconSet } from "../../theme/icons";
import { authorColours } from "./authorColours";
import { ResolveButtons } from "./ResolveButtons";
import { authorsOf, preview, relativeTime, trackedChanges } from "./reviewLists";
import { useDocumentList } from "./useDocumentList";

const buildChanges = (doc: PMNode) => trackedChanges(doc, Date.now());

function AuthorFilter({ authors, chosen, onChoose }: { authors: string[]; chosen: string | null; onChoose(author: string | null): void }) {
  const [open, setOpen] = useState(false);
  const area = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(() => area.current, close);
  const choose = (author: string | null) => {
    onChoose(author);
    setOpen(false);
  };
  return (
    <div ref={area} className="relative">
      <div className="flex items-center gap-1 rounded border border-gray-300 px-2 py-0.5 text-xs">
        <button type="button" onClick={() => setOpen((shown) => !shown)}>
          {chosen ?? "Filter by author"}
        </button>
        {chosen !== null && (
          <button type="button" aria-label="Clear filter" className="text-gray-500" onClick={() => choose(null)}>
            ×
          </button>
        )}
      </div>
      {open && (
        <div role="menu" className="absolute left-0 top-full z-10 mt-1 min-w-full rounded border border-gray-300 bg-white py-1 shadow">
          <button type="button" role="menuitem" className="block w-full px-3 py-1 text-left text-xs hover:bg-gray-100" onClick={() => choose(null)}>
            All authors
          </button>
          {authors.map((author) => (
            <button
              key={author}
              type="button"
              role="menuitem"
              className="flex w-full items-center gap-2 px-3 py-1 text-left text-xs hover:bg-gray-100"
              onClick={() => choose(author)}
            >
              <span className={`inline-block h-2 w-2 rounded-full ${authorColours.of(author).dot}`} />
              {author}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

export function TrackChangesPanel({ editor, tabId }: { editor: Editor; tabId: string }) {
  const [changes, refresh] = useDocumentList(editor, buildChanges);
  const [chosen, setChosen] = useState<string | null>(null);
  const authors = authorsOf(changes, (change) => change.author);
  const listed = chosen === null ? changes : changes.filter((change) => change.author === chosen);
  const now = Date.now();
  const allIds = changes.map((change) => change.id);
  const Compare = IconSet["git-compare-arrows"];

  // Contained: typing beside the panel then leaves its cards out of layout and paint.
  return (
    <aside aria-label="Track Changes" className="tl-track-changes-panel flex [contain:strict] w-72 shrink-0 flex-col border-l border-gray-200 bg-white text-gray-800">
      <div className="flex items-center gap-2 border-b border-gray-200 px-3 py-2">
        <Compare />
        <span className="text-sm font-semibold">Track Changes</span>
        <span className="ml-auto text-xs text-gray-500">{`${changes.length}${changes.length === 1 ? " change" : " changes"}`}</span>
      </div>
      <div className="flex items-center justify-between border-b border-gray-200 px-3 py-2 text-xs">
        <span>Track changes</span>
        <button
          type="button"
          role="switch"
          aria-checked="true"
          title="Disable tracking"
          className="rounded-full bg-green-600 px-2 py-0.5 font-medium text-white"
          onClick={() => useDocumentStore.getState().toggleSuggestingMode(tabId)}
        >
          On
        </button>
      </div>
      {changes.length > 0 && (
        <div className="flex flex-wrap items-center gap-1.5 border-b border-gray-200 px-3 py-2">
          <ResolveButtons editor={editor} ids={allIds} refresh={refresh} all />
          {authors.length > 1 && <AuthorFilter authors={authors} chosen={chosen} onChoose={setChosen} />}
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-auto">
        {listed.length === 0 ? (
          <div className="p-4 text-center text-xs text-gray-500">
            <p className="font-medium">{changes.length === 0 ? "No changes tracked" : "No changes match filter"}</p>
            <p>Edits will appear here as you type</p>
          </div>
        ) : (
          listed.map((change) => {
            const isDelete = change.type === "delete";
            const Badge = isDelete ? IconSet.minus : IconSet.plus;
            return (
              <div
                key={change.id}
                className={`tl-tracked-change border-b border-l-4 border-gray-200 p-2 ${isDelete ? "border-l-red-500" : "border-l-green-500"}`}
                data-edit-id={change.id}
              >
                <div className="mb-1 flex items-center gap-2 text-xs">
                  <span className={`flex items-center gap-0.5 rounded px-1 font-bold ${isDelete ? "bg-red-100 text-red-700" : "bg-green-100 text-green-700"}`}>
                    <Badge size={10} />
                    {isDelete ? "DELETE" : "INSERT"}
                  </span>
                  <span className={`rounded border px-1 ${authorColours.of(change.author).badge}`}>{change.author}</span>
                  <span className="ml-auto text-gray-500">{relativeTime(change.timestamp, now)}</span>
                </div>
                <p className={`mb-2 break-words text-sm ${isDelete ? "line-through" : ""}`}>{preview(change.contentPreview, 100)}</p>
                <div className="flex gap-1.5">
                  <ResolveButtons editor={editor} ids={[change.id]} refresh={refresh} />
                </div>
              </div>
            );
          })
        )}
      </div>
      <div className="flex items-center gap-2 border-t border-gray-200 px-3 py-2 text-xs text-gray-500">
        <span>Tracking active</span>
        <span className="ml-auto flex gap-1">
          {authors.slice(0, 4).map((author) => (
            <span
              key={author}
              title={author}
              className={`flex h-5 w-5 items-center justify-center rounded-full border text-[10px] font-bold ${authorColours.of(author).badge}`}
            >
              {Array.from(author)[0]?.toUpperCase()}
            </span>
          ))}
        </span>
      </div>
    </aside>
  );
}
