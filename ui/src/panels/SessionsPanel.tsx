import { useEffect, useRef, useState } from "react";
import { Backdrop } from "./Backdrop";
import { useShallow } from "zustand/react/shallow";
import { IconSet } from "../theme/icons";
import { sameSessionName, useWorkspaceStore, type NamedSession } from "../workspace";

export interface SessionsPanelProps {
  onClose(): void;
  // Starts a store action without waiting; its failure is shown by the shell.
  run(action: Promise<unknown>): void;
}

const workspace = () => useWorkspaceStore.getState();
const OpenIcon = IconSet["log-in"];
const TrashIcon = IconSet["trash-2"];

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? "" : "s"}`;

function savedDay(savedAt: number): string {
  try {
    const date = new Date(savedAt);
    return Number.isNaN(date.getTime()) ? "" : date.toLocaleDateString(undefined, { month: "short", day: "numeric" });
  } catch {
    return "";
  }
}

function sessionSummary(session: NamedSession): string {
  const tabs = plural(session.openPaths.length, "tab");
  return session.savedAt === 0 ? tabs : `${tabs} · ${savedDay(session.savedAt)}`;
}

// Rows are keyed by name, so that a row keeps its state while others come and go; a file edited
// by hand may repeat a name.
function rowKeys(sessions: readonly NamedSession[]): string[] {
  const seen = new Map<string, number>();
  return sessions.map(({ name }) => {
    const count = seen.get(name) ?? 0;
    seen.set(name, count + 1);
    return `${count}:${name}`;
  });
}

function RenameBox({ name, onDone, run }: { name: string; onDone(): void; run: SessionsPanelProps["run"] }) {
  const [text, setText] = useState(name);
  const confirm = () => {
    run(workspace().renameNamedSession(name, text));
    onDone();
  };
  return (
    <div className="flex flex-1 items-center gap-1">
      <input
        autoFocus
        value={text}
        aria-label={`New name for ${name}`}
        className="tl-goal-input min-w-0 flex-1"
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            confirm();
          } else if (event.key === "Escape") {
            // Leaves rename mode only; the panel stays.
            event.preventDefault();
            event.stopPropagation();
            onDone();
          }
        }}
      />
      <button type="button" className="tl-session-action" aria-label="Confirm rename" title="Confirm rename" onClick={confirm}>
        <IconSet.check />
      </button>
      <button type="button" className="tl-session-action" aria-label="Cancel rename" title="Cancel rename" onClick={onDone}>
        <IconSet.x />
      </button>
    </div>
  );
}

export function SessionsPanel({ onClose, run }: SessionsPanelProps) {
  const { sessions, hasWorkspace, dirtyCount } = useWorkspaceStore(
    useShallow((state) => ({
      sessions: state.namedSessions,
      hasWorkspace: state.rootPath !== null && !state.loading,
      dirtyCount: state.tabs.filter((tab) => tab.dirty).length,
    })),
  );
  const [name, setName] = useState("");
  // The session being renamed, by name: saving or deleting another one reorders the rows.
  const [renaming, setRenaming] = useState<string | null>(null);
  const renamingAt = renaming === null ? -1 : sessions.findIndex((session) => sameSessionName(session.name, renaming));
  const nameBox = useRef<HTMLInputElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => nameBox.current?.focus(), []);
  // Its session gone, the rename box closes.
  useEffect(() => {
    if (renaming !== null && renamingAt < 0) setRenaming(null);
  }, [renaming, renamingAt]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") closeRef.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const keys = rowKeys(sessions);
  const canSave = hasWorkspace && name.trim() !== "";
  const save = () => {
    if (!canSave) return;
    run(workspace().saveNamedSession(name.trim()));
    setName("");
  };
  const open = (session: string) => {
    run(workspace().switchNamedSession(session));
    onClose();
  };

  return (
    <Backdrop className="items-start pt-[12vh]" onClose={onClose}>
      <div role="dialog" aria-label="Sessions" className="flex max-h-[70vh] w-full max-w-[520px] flex-col overflow-hidden rounded-xl border border-tv-border bg-tv-surface shadow-2xl">
        <div className="flex items-start gap-3 border-b border-tv-border px-5 py-4">
          <span className="mt-1 text-tv-accent">
            <IconSet.layers size={18} />
          </span>
          <div className="min-w-0 flex-1">
            <h2 className="editor-wordmark m-0 text-[20px] text-tv-text">Sessions</h2>
            <p className="m-0 mt-1 text-[13px] text-tv-text-secondary">Save and restore named sets of open tabs.</p>
          </div>
          <span className="tl-shelf-head">Workspace</span>
        </div>
        <div className="flex gap-2 border-b border-tv-border px-5 py-3">
          <input
            ref={nameBox}
            value={name}
            placeholder="Name this session (e.g. Chapter 3)…"
            className="tl-goal-input min-w-0 flex-1"
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                save();
              }
            }}
          />
          <button type="button" className="editor-btn editor-btn--primary" disabled={!canSave} onClick={save}>
            Save current
          </button>
        </div>
        {sessions.length === 0 ? (
          <p className="m-0 px-5 py-6 text-[13px] text-tv-text-muted">No saved sessions yet. Name the current set above to keep it.</p>
        ) : (
          <ul className="m-0 min-h-0 list-none overflow-y-auto p-2">
            {sessions.map((session, index) => (
              <li key={keys[index]} className="tl-session-row items-center">
                {renamingAt === index ? (
                  <RenameBox name={session.name} run={run} onDone={() => setRenaming(null)} />
                ) : (
                  <>
                    <button type="button" className="flex min-w-0 flex-1 cursor-pointer flex-col items-start border-0 bg-transparent p-0 text-left text-inherit" onClick={() => open(session.name)}>
                      <span className="max-w-full truncate text-[14px]">{session.name}</span>
                      <span className="text-[12px] text-tv-text-muted">{sessionSummary(session)}</span>
                    </button>
                    <span className="tl-session-actions flex gap-1">
                      <button type="button" className="tl-session-action" aria-label={`Open session ${session.name}`} title={`Open session ${session.name}`} onClick={() => open(session.name)}>
                        <OpenIcon />
                      </button>
                      <button type="button" className="tl-session-action" aria-label={`Rename session ${session.name}`} title={`Rename session ${session.name}`} onClick={() => setRenaming(session.name)}>
                        <IconSet.type />
                      </button>
                      <button
                        type="button"
                        className="tl-session-action tl-session-action--danger"
                        aria-label={`Delete session ${session.name}`}
                        title={`Delete session ${session.name}`}
                        onClick={() => run(workspace().deleteNamedSession(session.name))}
                      >
                        <TrashIcon />
                      </button>
                    </span>
                  </>
                )}
              </li>
            ))}
          </ul>
        )}
        <div className="flex justify-between border-t border-tv-border px-5 py-2 text-[11px] text-tv-text-muted">
          <span>
            {dirtyCount > 0 ? `Switching saves ${dirtyCount} unsaved ${dirtyCount === 1 ? "change" : "changes"} first.` : "Open a session to switch your tabs."}
          </span>
          <span>
            <kbd className="editor-menu-kbd">esc</kbd> close
          </span>
        </div>
      </div>
    </Backdrop>
  );
}
