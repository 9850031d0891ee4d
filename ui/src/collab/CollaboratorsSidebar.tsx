import { useState } from "react";
import { IconSet } from "../theme/icons";
import type { CollaboratorPresence } from "./presence";

// The collaborators card shown beside the editor during a session.
export function CollaboratorsSidebar({ collaborators }: { collaborators: CollaboratorPresence[] }) {
  const [open, setOpen] = useState(true);
  return (
    <aside className="fixed right-4 top-24 z-20 w-72 rounded-xl border border-tv-border bg-tv-surface text-tv-text shadow-lg" aria-label="Collaborators">
      <div className="flex items-center gap-2 border-b border-tv-border px-3 py-2">
        <IconSet.users />
        <span className="text-[13px] font-medium">Collaborators</span>
        <span className="text-[12px] text-tv-text-muted">({collaborators.length})</span>
        <span className="flex-1" />
        <button type="button" className="editor-btn" onClick={() => setOpen((shown) => !shown)}>
          {open ? "Hide" : "Show"}
        </button>
      </div>
      {open && (
        <div className="px-3 py-3 text-[12px]">
          {collaborators.length === 0 ? (
            <>
              <p className="m-0 text-tv-text-secondary">No other collaborators</p>
              <p className="m-0 mt-1 text-tv-text-muted">Share this document to collaborate</p>
            </>
          ) : (
            collaborators.map((peer) => <p key={peer.id} className="m-0 py-0.5">{peer.name}</p>)
          )}
        </div>
      )}
      <div className="border-t border-tv-border px-3 py-2">
        <div className="mb-2 text-[11px] uppercase tracking-wider text-tv-text-muted">Share Options</div>
        <div className="flex gap-2">
          <button type="button" className="editor-btn">
            Copy Share Link
          </button>
          <button type="button" className="editor-btn">
            Invite by Email
          </button>
        </div>
      </div>
    </aside>
  );
}
