import type { Editor } from "@tiptap/core";
import { useEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { macroText, macroToInsertContent, useMacroStore, type Macro } from "../macros";
import { IconSet } from "../theme/icons";

export interface MacroPanelProps {
  onClose(): void;
  // The editor of the active tab, rich or code, or null.
  getActiveEditor(): Editor | null;
}

const PREVIEW_LENGTH = 40;
const RecordDotIcon = IconSet["record-dot"];
const TrashIcon = IconSet["trash-2"];

const macros = () => useMacroStore.getState();

const count = (length: number, word: string) => `${length} ${word}${length === 1 ? "" : "s"}`;

export function macroPreview(text: string): string {
  const characters = Array.from(text.replace(/\n/g, "⏎"));
  return characters.length > PREVIEW_LENGTH ? `${characters.slice(0, PREVIEW_LENGTH).join("")}…` : characters.join("");
}

// Inserts the macro's text at the editor's selection, as lines with hard breaks outside code.
function replay(editor: Editor, macro: Macro) {
  const content = macroToInsertContent(macroText(macro), editor.isActive("codeBlock"));
  if (content !== null) editor.chain().focus().insertContent(content).run();
}

function CapturedForm({ length }: { length: number }) {
  const [name, setName] = useState("");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  const save = () => {
    if (name.trim() !== "" && macros().saveRecording(name) !== null) setName("");
  };
  return (
    <div className="flex flex-col gap-2">
      <p className="m-0 text-[13px] text-tv-text-secondary">Captured {count(length, "character")}. Name it to save.</p>
      <input
        ref={field}
        data-testid="macro-name"
        value={name}
        placeholder="Macro name…"
        className="tl-goal-input"
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            save();
          }
        }}
      />
      <div className="flex gap-2">
        <button type="button" data-testid="macro-save" className="editor-btn editor-btn--primary" disabled={name.trim() === ""} onClick={save}>
          Save macro
        </button>
        <button
          type="button"
          data-testid="macro-discard"
          className="editor-btn"
          onClick={() => {
            macros().discardRecording();
            setName("");
          }}
        >
          Discard
        </button>
      </div>
    </div>
  );
}

export function MacroPanel({ onClose, getActiveEditor }: MacroPanelProps) {
  const state = useMacroStore(
    useShallow((s) => ({ list: s.macros, recording: s.recording, fragments: s.recordedFragments, storageError: s.storageError })),
  );
  const editor = getActiveEditor();
  const length = state.fragments.reduce((sum, fragment) => sum + fragment.length, 0);

  const recordingArea = () => {
    if (state.recording) {
      return (
        <div className="flex items-center gap-3">
          <button type="button" data-testid="macro-stop" className="editor-btn" title="Stop recording" onClick={() => macros().stopRecording()}>
            <span className="inline-block h-[9px] w-[9px] rounded-[2px] bg-[#d9534f]" /> Stop
          </button>
          <span data-testid="macro-recording-indicator" className="flex items-center gap-2 text-[13px] text-tv-text-secondary">
            <span className="inline-block h-2 w-2 animate-pulse rounded-full bg-[#d9534f]" />
            Recording · {count(length, "char")}
          </span>
        </div>
      );
    }
    if (length > 0) return <CapturedForm length={length} />;
    return (
      <div className="flex flex-col gap-2">
        <button
          type="button"
          data-testid="macro-record"
          className="editor-btn self-start"
          disabled={editor === null}
          title={editor ? "Start recording" : "Open a note or file to record"}
          onClick={() => macros().startRecording()}
        >
          <RecordDotIcon /> Record
        </button>
        <p className="m-0 text-[12px] text-tv-text-muted">
          {editor ? "Records what you type into the active editor." : "Open a note or file to record a macro."}
        </p>
      </div>
    );
  };

  return (
    <div
      role="dialog"
      aria-label="Macros"
      data-testid="macro-panel"
      className="fixed right-4 top-20 z-50 flex max-h-[75vh] w-[320px] flex-col overflow-hidden rounded-xl border border-tv-border bg-tv-surface shadow-2xl"
      onKeyDown={(event) => {
        if (event.key !== "Escape") return;
        // The panel takes this Escape; focus mode stays on.
        event.stopPropagation();
        onClose();
      }}
    >
      <div className="flex items-start justify-between border-b border-tv-border px-4 py-3">
        <div>
          <div className="tl-shelf-head">Automate</div>
          <h2 className="editor-wordmark m-0 mt-1 text-[18px] text-tv-text">Macros</h2>
        </div>
        <button type="button" className="tl-session-action" aria-label="Close macros" title="Close" onClick={onClose}>
          <IconSet.x />
        </button>
      </div>
      <div className="border-b border-tv-border px-4 py-3">{recordingArea()}</div>
      {state.storageError !== null && (
        <p role="alert" className="m-0 border-b border-tv-border px-4 py-2 text-[12px] text-[#f3c2a8]">
          {state.storageError}
        </p>
      )}
      <ul data-testid="macro-list" className="m-0 min-h-0 list-none overflow-y-auto p-2">
        {state.list.length === 0 ? (
          <li className="px-2 py-3 text-[13px] text-tv-text-muted">No saved macros yet.</li>
        ) : (
          state.list.map((macro) => (
            <li key={macro.id} data-testid="macro-item" data-macro-name={macro.name} className="tl-session-row items-center">
              <div className="min-w-0 flex-1">
                <div className="truncate text-[14px] text-tv-text">{macro.name}</div>
                <div className="truncate font-mono text-[11px] text-tv-text-muted">{macroPreview(macroText(macro))}</div>
              </div>
              <button
                type="button"
                data-testid="macro-replay"
                className="editor-btn"
                disabled={editor === null}
                title={editor ? "Replay into the active editor" : "Open a note or file to replay"}
                onClick={() => {
                  const target = getActiveEditor();
                  if (target) replay(target, macro);
                }}
              >
                <IconSet.repeat /> Replay
              </button>
              <button
                type="button"
                data-testid="macro-delete"
                className="tl-session-action tl-session-action--danger"
                aria-label={`Delete macro ${macro.name}`}
                title="Delete macro"
                onClick={() => macros().deleteMacro(macro.id)}
              >
                <TrashIcon />
              </button>
            </li>
          ))
        )}
      </ul>
    </div>
  );
}
