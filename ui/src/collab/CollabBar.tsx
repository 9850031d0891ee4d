import { useState, type FormEvent } from "react";
import { CollaboratorsSidebar } from "./CollaboratorsSidebar";
import { PresenceAvatars } from "./PresenceAvatars";
import { useCollabSession, type CollabSession } from "./useCollabSession";
import type { Editor } from "@tiptap/core";
import type { RelayAddress } from "./relay";

function JoinForm({ onJoin, onClose }: { onJoin(typed: string): void; onClose(): void }) {
  const [typed, setTyped] = useState("");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (typed.trim() === "") return;
    onClose();
    onJoin(typed);
  };
  return (
    <form className="flex items-center gap-1" onSubmit={submit}>
      <input
        autoFocus
        className="w-28 rounded border border-tv-border bg-tv-bg px-2 py-1 font-mono text-[12px] uppercase text-tv-text"
        placeholder="Room ID"
        aria-label="Room ID"
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
      />
      <button type="submit" className="editor-btn">
        Join
      </button>
      <button type="button" className="editor-btn" aria-label="Close" onClick={onClose}>
        ✕
      </button>
    </form>
  );
}

function SessionBar({ session }: { session: CollabSession }) {
  const [joinOpen, setJoinOpen] = useState(false);
  const { roomId, connecting } = session;
  return (
    <div className="flex items-center gap-2 border-b border-tv-border px-3 py-1.5 text-[12px] text-tv-text">
      {roomId === null ? (
        <>
          <button type="button" className="editor-btn editor-btn--primary" disabled={connecting} onClick={session.start}>
            {connecting ? "Connecting…" : "Start Collab"}
          </button>
          {joinOpen ? (
            <JoinForm onJoin={session.join} onClose={() => setJoinOpen(false)} />
          ) : (
            <button type="button" className="editor-btn" disabled={connecting} onClick={() => setJoinOpen(true)}>
              Join Room
            </button>
          )}
        </>
      ) : (
        <>
          <span
            className={`h-2 w-2 rounded-full ${session.connected ? "bg-green-500" : "bg-yellow-400"}`}
            data-connected={session.connected ? "yes" : "no"}
          />
          <span className="text-tv-text-muted">Room:</span>
          <strong className="font-mono tracking-[0.2em] text-tv-accent" data-room-id={roomId}>
            {roomId}
          </strong>
          <button
            type="button"
            className="editor-btn"
            title="Copy room ID"
            onClick={() => void navigator.clipboard?.writeText(roomId).catch(() => undefined)}
          >
            Copy
          </button>
          <button type="button" className="editor-btn" onClick={session.stop}>
            Stop
          </button>
          <span className="flex-1" />
          <PresenceAvatars />
        </>
      )}
    </div>
  );
}

// The collaboration strip under the editor's toolbar: the way into a session and its status.
export function CollabBar({ session }: { session: CollabSession }) {
  if (session.barShown) return <SessionBar session={session} />;
  return (
    <button
      type="button"
      className="flex w-full items-center justify-end gap-1.5 border-0 border-b border-tv-border bg-transparent px-3 py-0.5 text-tv-text-muted"
      title="Start or join collaborative session"
      onClick={session.showBar}
    >
      <span className="h-1.5 w-1.5 rounded-full bg-tv-text-muted" />
      <span className="text-[10px] uppercase tracking-wider">Collab</span>
      <span className="text-[10px]">▸</span>
    </button>
  );
}

// Everything of collaboration that one rich editor shows.
export function Collaboration({ editor, relay }: { editor: Editor | null; relay?: RelayAddress }) {
  const session = useCollabSession(editor, relay);
  return (
    <>
      <CollabBar session={session} />
      {session.cardShown && <CollaboratorsSidebar collaborators={[]} />}
    </>
  );
}
