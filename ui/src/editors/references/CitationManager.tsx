import type { Editor } from "@tiptap/core";
import { useEffect, useMemo, useRef, useState } from "react";
import { useDismiss } from "../../support/useDismiss";
import { IconSet } from "../../theme/icons";
import { citationFromEntry, searchEntries } from "./citing";
import { importBibTeX, useCitationLibrary, type CitationEntry } from "./library";
import { CITATION_STYLES } from "./styles";

export interface CitationManagerProps {
  editor: Editor | null;
  onClose(): void;
}

export const NOTHING_RECOGNISED = "No BibTeX entries recognised.";

const SAMPLE = `@article{smith2020,
  title={A Study of Reading Habits},
  author={Smith, John and Doe, Jane},
  year={2020},
  journal={Journal of Reading}
}`;

const authorLine = (entry: CitationEntry) =>
  `${entry.authors.map((author) => `${author.lastName}, ${author.firstName}`).join(", ")} (${entry.year})`;

// The library dialog: search and insert citations, import BibTeX, add a bibliography block.
export function CitationManager({ editor, onClose }: CitationManagerProps) {
  const entries = useCitationLibrary((state) => state.entries);
  const [query, setQuery] = useState("");
  const [style, setStyle] = useState(CITATION_STYLES[0].id);
  const [importOpen, setImportOpen] = useState(false);
  const [bibtex, setBibtex] = useState("");
  const [importing, setImporting] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => searchEntries(entries, query), [entries, query]);
  const mounted = useRef(false);

  useDismiss(() => dialog.current, onClose);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const toggleImport = () => {
    setImportOpen((open) => !open);
    setNotice(null);
  };

  // Runs after the button has shown that the import runs. Text in which nothing is recognised
  // stays in the box, with a word that nothing was found.
  const runImport = () => {
    setImporting(true);
    setTimeout(() => {
      if (!mounted.current) return;
      const added = importBibTeX(bibtex);
      setImporting(false);
      if (added === 0) {
        setNotice(NOTHING_RECOGNISED);
        return;
      }
      setBibtex("");
      setNotice(null);
      setImportOpen(false);
    });
  };

  const insert = (entry: CitationEntry) => editor?.commands.insertCitation(citationFromEntry(entry));

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm">
      <div
        ref={dialog}
        role="dialog"
        aria-label="Bibliography"
        onKeyDown={(event) => {
          // The dialog takes this Escape; focus mode stays on.
          if (event.key !== "Escape") return;
          event.stopPropagation();
          onClose();
        }}
        className="flex max-h-[90vh] w-[720px] max-w-[95vw] flex-col overflow-hidden rounded-xl border border-tv-border bg-tv-surface text-tv-text shadow-2xl"
      >
        <div className="flex items-center gap-2 border-b border-tv-border px-4 py-3">
          <IconSet.library />
          <span className="text-[15px] font-semibold">Bibliography</span>
          <span className="text-[12px] text-tv-text-muted">{entries.length} items</span>
          <span className="flex-1" />
          <button type="button" className="editor-btn editor-btn--icon" aria-label="Close dialog" onClick={onClose}>
            <IconSet.x />
          </button>
        </div>
        <div className="flex min-h-0 flex-1 gap-4 p-4">
          <div className="flex min-w-0 flex-1 flex-col gap-3">
            <div className="flex items-center gap-2">
              <input
                autoFocus
                value={query}
                placeholder="Search title, author, journal, or key…"
                className="tl-select h-8 min-w-0 flex-1"
                onChange={(event) => setQuery(event.target.value)}
              />
              <select className="tl-select h-8" title="Citation style (for preview)" value={style} onChange={(event) => setStyle(event.target.value)}>
                {CITATION_STYLES.map((option) => (
                  <option key={option.id} value={option.id}>
                    {option.name}
                  </option>
                ))}
              </select>
              <button type="button" className={`editor-btn ${importOpen ? "is-active" : ""}`} title="Import BibTeX" onClick={toggleImport}>
                Import
              </button>
            </div>
            <ul className="max-h-[420px] overflow-y-auto" aria-label="Library entries">
              {shown.length === 0 ? (
                <li className="px-2 py-6 text-center text-[13px] text-tv-text-muted">No matching entries. Import BibTeX or adjust your search.</li>
              ) : (
                shown.map((entry) => (
                  <li key={entry.id} className="flex items-center gap-3 border-b border-tv-border px-2 py-2 last:border-b-0">
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-[13px] font-medium">{entry.title}</div>
                      <div className="truncate text-[12px] text-tv-text-secondary">{authorLine(entry)}</div>
                    </div>
                    <button type="button" className="editor-btn editor-btn--primary" title="Insert inline citation" onClick={() => insert(entry)}>
                      Insert
                    </button>
                    <span className="font-mono text-[11px] text-tv-text-muted">{entry.citeKey}</span>
                  </li>
                ))
              )}
            </ul>
          </div>
          <div className="flex w-[300px] flex-none flex-col gap-3 border-l border-tv-border pl-4">
            <div className="text-[13px] font-semibold">Tools</div>
            {importOpen ? (
              <>
                <div className="flex items-center justify-between">
                  <span className="text-[12px] text-tv-text-secondary">Paste BibTeX</span>
                  <button type="button" className="editor-btn" onClick={toggleImport}>
                    Close
                  </button>
                </div>
                <textarea
                  value={bibtex}
                  placeholder={SAMPLE}
                  rows={10}
                  spellCheck={false}
                  className="tl-select h-auto resize-none p-2 font-mono text-[12px]"
                  onChange={(event) => {
                    setBibtex(event.target.value);
                    setNotice(null);
                  }}
                />
                {notice && (
                  <p role="status" className="text-[12px] text-tv-accent-hover">
                    {notice}
                  </p>
                )}
                <button type="button" className="editor-btn editor-btn--primary justify-center" disabled={bibtex.trim() === "" || importing} onClick={runImport}>
                  {importing ? "Importing…" : "Import Entries"}
                </button>
              </>
            ) : (
              <>
                <p className="text-[12px] leading-relaxed text-tv-text-secondary">
                  Use Import to add BibTeX entries to your bibliography. Select an entry and click Insert to add an inline citation at the cursor. Add a bibliography block to list
                  references.
                </p>
                <button type="button" className="editor-btn justify-center" onClick={toggleImport}>
                  Import BibTeX
                </button>
                <button type="button" className="editor-btn justify-center" onClick={() => editor?.commands.insertBibliography()}>
                  Insert Bibliography Block
                </button>
              </>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
