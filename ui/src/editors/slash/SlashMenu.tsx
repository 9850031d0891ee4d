import type { Editor } from "@tiptap/core";
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { IconSet } from "../../theme/icons";
import type { SlashCommand } from "./slashCommands";
import "./slash.css";
import { filterCommands, type SlashStore } from "./slashState";

export interface SlashMenuProps {
  editor: Editor;
  query: string;
  position: { top: number; left: number };
  onClose(): void;
  // Removes the trigger text; false when it is no longer there and nothing may run.
  onExecute(): boolean;
}

// The floating command list. It never takes the focus: the editor keeps it while an entry runs.
export function SlashMenu({ editor, query, position, onClose, onExecute }: SlashMenuProps) {
  const shown = useMemo(() => filterCommands(query), [query]);
  const [highlight, setHighlight] = useState(0);
  const [shownFor, setShownFor] = useState(query);
  if (shownFor !== query) {
    setShownFor(query);
    setHighlight(0);
  }
  const box = useRef<HTMLDivElement>(null);
  const live = useRef({ shown, highlight, onClose, run: (_command: SlashCommand) => {} });

  const run = (command: SlashCommand) => {
    if (onExecute()) void command.action(editor);
  };
  live.current = { shown, highlight, onClose, run };

  useEffect(() => {
    // Capture phase: the menu sees the keys before the editor does.
    const key = (event: KeyboardEvent) => {
      const { shown, highlight, onClose, run } = live.current;
      if (event.key === "Escape") {
        // Not stopped: other listeners (focus mode) still hear it.
        event.preventDefault();
        onClose();
        return;
      }
      if (event.key !== "ArrowDown" && event.key !== "ArrowUp" && event.key !== "Enter") return;
      event.preventDefault();
      event.stopPropagation();
      if (event.key === "ArrowDown") setHighlight(Math.max(0, Math.min(highlight + 1, shown.length - 1)));
      else if (event.key === "ArrowUp") setHighlight(Math.max(highlight - 1, 0));
      else if (shown[highlight]) run(shown[highlight]);
    };
    const press = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) live.current.onClose();
    };
    window.addEventListener("keydown", key, true);
    document.addEventListener("mousedown", press, true);
    return () => {
      window.removeEventListener("keydown", key, true);
      document.removeEventListener("mousedown", press, true);
    };
  }, []);

  const place = { top: position.top, left: position.left };
  if (shown.length === 0) {
    return (
      <div ref={box} className="tl-slash-menu tl-slash-empty" style={place}>
        No matching commands
      </div>
    );
  }
  return (
    <div ref={box} role="listbox" aria-label="Commands" className="tl-slash-menu" style={place}>
      {shown.map((command, index) => {
        const Icon = IconSet[command.icon];
        return (
          <div
            key={command.id}
            role="option"
            aria-selected={index === highlight}
            className={`tl-slash-item ${index === highlight ? "is-active" : ""}`}
            onMouseEnter={() => setHighlight(index)}
            onMouseDown={(event) => {
              event.preventDefault();
              run(command);
            }}
          >
            <Icon size={16} />
            <span className="tl-slash-text">
              <span className="tl-slash-label">{command.label}</span>
              <span className="tl-slash-desc">{command.description}</span>
            </span>
          </div>
        );
      })}
    </div>
  );
}

// Shows the menu while the editor's slash state is open; only this redraws as the query changes.
export function SlashMenuHost({ editor, store }: { editor: Editor | null; store: SlashStore }) {
  const state = useSyncExternalStore(store.subscribe, store.getSnapshot);
  if (!editor || !state.open) return null;
  return (
    <SlashMenu editor={editor} query={state.query} position={state.position} onClose={store.close} onExecute={() => store.execute(editor)} />
  );
}
