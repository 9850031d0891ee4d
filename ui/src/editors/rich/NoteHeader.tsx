import { useCallback, useState } from "react";
import type { DocumentTab } from "../../documents";
import { useDocumentStore } from "../../documents";
import { folioNumber } from "./folio";
import { PageIconPicker } from "../toolbar/PageIconPicker";

export interface NoteHeaderProps {
  tabId: string;
  mirror: DocumentTab | null;
}

const documents = () => useDocumentStore.getState();

// Folio marker, cover, page icon, folder, archive switch and tags of a note.
export function NoteHeader({ tabId, mirror }: NoteHeaderProps) {
  const folders = useDocumentStore((state) => state.folders);
  const [tagInput, setTagInput] = useState<string | null>(null);
  const [pickingIcon, setPickingIcon] = useState(false);
  const closeIconPicker = useCallback(() => setPickingIcon(false), []);
  const tags = mirror?.tags ?? [];
  const cover = mirror?.coverImage;
  const iconTitle = mirror?.pageIcon ? "Change icon" : "Add icon";
  const change = (changes: Partial<DocumentTab>) => documents().updateDocSettings(tabId, changes);

  const askCover = (question: string, current: string) => {
    const answer = window.prompt(question, current);
    if (answer === null) return null;
    return answer;
  };
  const closeTagInput = () => setTagInput(null);
  const addTag = () => {
    const tag = (tagInput ?? "").trim();
    if (tag !== "" && !tags.includes(tag)) change({ tags: [...tags, tag] });
    closeTagInput();
  };

  return (
    <div className="group rich-editor-note-meta">
      <div className="tl-folio-marker" aria-hidden="true">
        FOLIO {folioNumber(tabId)} · DRAFT · LOCAL
      </div>
      {cover && (
        <div className="relative mb-4 h-[180px] overflow-hidden rounded-lg bg-cover bg-center" style={{ backgroundImage: `url("${encodeURI(cover)}")` }}>
          <button
            type="button"
            className="editor-btn absolute bottom-2 right-2 opacity-0 group-hover:opacity-100"
            onClick={() => {
              const answer = askCover("Cover image URL (leave empty to remove):", cover);
              if (answer === null) return;
              change({ coverImage: answer === "" ? undefined : answer });
            }}
          >
            Change cover
          </button>
        </div>
      )}
      <div className="flex flex-wrap items-center gap-2">
        <span className="relative">
          <button
            type="button"
            className={`text-[40px] leading-none ${mirror?.pageIcon ? "" : "opacity-0 group-hover:opacity-30"}`}
            title={iconTitle}
            aria-label={iconTitle}
            aria-expanded={pickingIcon}
            onClick={() => setPickingIcon(!pickingIcon)}
          >
            {mirror?.pageIcon ?? "\u{1F600}"}
          </button>
          {pickingIcon && (
            <PageIconPicker
              currentIcon={mirror?.pageIcon}
              onSelect={(icon) => {
                change({ pageIcon: icon ?? undefined });
                closeIconPicker();
              }}
              onClose={closeIconPicker}
            />
          )}
        </span>
        {!cover && (
          <button
            type="button"
            className="editor-btn opacity-0 group-hover:opacity-100"
            onClick={() => {
              const answer = askCover("Cover image URL:", "");
              if (answer) change({ coverImage: answer });
            }}
          >
            Add cover
          </button>
        )}
        <select
          aria-label="Move to folder"
          className="tl-select"
          value={mirror?.folderId ?? ""}
          onChange={(event) => documents().moveDocumentToFolder(tabId, event.target.value === "" ? null : event.target.value)}
        >
          <option value="">No folder</option>
          {folders.map((folder) => (
            <option key={folder.id} value={folder.id}>
              {folder.name}
            </option>
          ))}
        </select>
        <button type="button" className="editor-btn" onClick={() => documents().toggleArchiveTab(tabId)}>
          {mirror?.archived ? "Restore from archive" : "Archive tab"}
        </button>
      </div>
      <div className="mt-2 flex flex-wrap items-center gap-1">
        {tags.map((tag) => (
          <span key={tag} className="inline-flex items-center gap-1 rounded-full bg-tv-accent-soft px-2 py-0.5 text-[12px]">
            {tag}
            <button type="button" aria-label={`Remove tag ${tag}`} onClick={() => change({ tags: tags.filter((t) => t !== tag) })}>
              ×
            </button>
          </span>
        ))}
        {tagInput === null ? (
          <button type="button" className="text-[12px] text-tv-text-muted opacity-0 group-hover:opacity-100" onClick={() => setTagInput("")}>
            + tag
          </button>
        ) : (
          <input
            autoFocus
            className="tl-select"
            placeholder="Tag name"
            value={tagInput}
            onChange={(event) => setTagInput(event.target.value)}
            onBlur={closeTagInput}
            onKeyDown={(event) => {
              if (event.key === "Enter") addTag();
              if (event.key === "Escape") closeTagInput();
            }}
          />
        )}
      </div>
    </div>
  );
}
