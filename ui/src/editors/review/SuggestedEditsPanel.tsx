import type { Editor } from "@tiptap/core";
import { useDocumentStore } from "../../documents";
import { resolveEdits } from "./resolveEdits";
import { BUTTON, ResolveButtons } from "./ResolveButtons";
import { authorsOf, preview, suggestionEntries } from "./reviewLists";
import { useDocumentList } from "./useDocumentList";


export function SuggestedEditsPanel({ editor }: { editor: Editor }) {
  const [entries, refresh] = useDocumentList(editor, suggestionEntries);
  const authors = authorsOf(entries, (entry) => entry.editAuthor);
  const acceptBy = (author: string) => {
    resolveEdits(editor, entries.filter((entry) => entry.editAuthor === author).map((entry) => entry.editId), "accept");
    refresh();
  };
  const allIds = entries.map((entry) => entry.editId);

  // Contained: typing beside the panel then leaves its cards out of layout and paint.
  return (
    <aside aria-label="Suggested Edits" className="tl-suggestions-panel flex [contain:strict] w-64 shrink-0 flex-col border-l border-tv-border bg-tv-bg-secondary text-tv-text">
      <div className="flex items-center gap-2 border-b border-tv-border px-3 py-2">
        <span className="text-sm font-semibold">Suggested Edits</span>
        <span className="rounded-full bg-tv-surface px-1.5 text-xs text-tv-text-muted">{entries.length}</span>
        <button type="button" className="ml-auto text-tv-text-muted hover:text-tv-text" aria-label="Close" onClick={() => useDocumentStore.getState().toggleSuggestingPanel()}>
          ×
        </button>
      </div>
      {entries.length > 0 && (
        <div className="flex flex-wrap gap-1.5 border-b border-tv-border px-3 py-2">
          <ResolveButtons editor={editor} ids={allIds} refresh={refresh} all />
          {authors.length > 1 &&
            authors.map((author) => (
              <button
                key={author}
                type="button"
                className={`${BUTTON} border border-tv-border`}
                title={`Accept all changes by ${author}`}
                onClick={() => acceptBy(author)}
              >
                {`Accept ${author}`}
              </button>
            ))}
        </div>
      )}
      <div className="min-h-0 flex-1 overflow-auto p-3">
        {entries.length === 0 ? (
          <p className="text-xs text-tv-text-muted">No suggestions yet. Enable suggesting mode and edit text to create suggestions.</p>
        ) : (
          entries.map((entry) => {
            const isInsert = entry.editType === "insert";
            const isDelete = entry.editType === "delete";
            return (
              <div key={entry.editId} className="tl-suggestion-card mb-2 rounded border border-tv-border bg-tv-surface p-2" data-edit-id={entry.editId}>
                <div className="mb-1 flex items-center gap-2 text-xs">
                  <span className={`rounded px-1 font-bold text-white ${isInsert ? "bg-green-600" : "bg-red-600"}`}>{isInsert ? "INSERT" : "DELETE"}</span>
                  <span className="text-tv-text-secondary">{entry.editAuthor}</span>
                </div>
                <p className={`mb-2 break-words text-sm ${isDelete ? "text-red-500 line-through" : "text-green-500"}`}>{preview(entry.text, 80)}</p>
                <div className="flex gap-1.5">
                  <ResolveButtons editor={editor} ids={[entry.editId]} refresh={refresh} />
                </div>
              </div>
            );
          })
        )}
      </div>
    </aside>
  );
}
