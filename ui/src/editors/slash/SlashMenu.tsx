import type { Editor } from "@tiptap/core";
import { memo, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { IconSet } from "../../theme/icons";
import { SLASH_COMMANDS, type SlashCommand } from "./slashCommands";
import "./slash.css";
import { filterCommands, type SlashStore } from "./slashState";

export interface SlashMenuProps {
  editor: Editor;
  open: boolean;
  query: string;
  position: { top: number; left: number };
  onClose(): void;
  // Removes the trigger text; false when it is no longer there and nothing may run.
  onExecute(): boolean;
}

// Far outside the window: not drawn, and no press can reach it.
const OFF_SCREEN = { top: -10000, left: -10000 };

interface RowProps {
  command: SlashCommand;
  active: boolean;
  hidden: boolean;
  onHover(command: SlashCommand): void;
  onRun(command: SlashCommand): void;
}

// Drawn again only when its own highlight or visibility changes.
const SlashRow = memo(function SlashRow({ command, active, hidden, onHover, onRun }: RowProps) {
  const Icon = IconSet[command.icon];
  return (
    <div
      role="option"
      aria-selected={active}
      hidden={hidden}
      aria-hidden={hidden || undefined}
      className={`tl-slash-item ${active ? "is-active" : ""}`}
      onMouseEnter={() => onHover(command)}
      onMouseDown={(event) => {
        event.preventDefault();
        onRun(command);
      }}
    >
      <Icon size={16} />
      <span className="tl-slash-text">
        <span className="tl-slash-label">{command.label}</span>
        <span className="tl-slash-desc">{command.description}</span>
      </span>
    </div>
  );
});

// The floating command list. It never takes the focus: the editor keeps it while an entry runs.
// It stays in the page while closed, drawn off screen with every command in it, so that "/" only
// moves it and each query key only folds rows: building the rows on the key that opens the menu,
// or even showing them again after `visibility: hidden` (every row styled and laid out anew),
// cost more than the key itself.
export function SlashMenu({ editor, open, query, position, onClose, onExecute }: SlashMenuProps) {
  const shown = useMemo(() => filterCommands(open ? query : ""), [open, query]);
  const [highlight, setHighlight] = useState(0);
  const listKey = open ? query : null;
  const [shownFor, setShownFor] = useState(listKey);
  if (shownFor !== listKey) {
    setShownFor(listKey);
    setHighlight(0);
  }
  const box = useRef<HTMLDivElement>(null);
  const live = useRef({ shown, highlight, onClose, run: (_command: SlashCommand) => {} });

  const run = (command: SlashCommand) => {
    if (onExecute()) void command.action(editor);
  };
  live.current = { shown, highlight, onClose, run };
  // Stable for the rows, which then redraw only for their own changes.
  const [rowHandlers] = useState(() => ({
    hover: (command: SlashCommand) => setHighlight(live.current.shown.indexOf(command)),
    run: (command: SlashCommand) => live.current.run(command),
  }));

  useEffect(() => {
    if (!open) return;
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
  }, [open]);

  const visible = new Set(shown);
  const empty = shown.length === 0;
  return (
    <div
      ref={box}
      role={empty ? undefined : "listbox"}
      aria-label={empty ? undefined : "Commands"}
      aria-hidden={open ? undefined : true}
      className={`tl-slash-menu ${open ? "is-open" : ""} ${empty ? "tl-slash-empty" : ""}`}
      style={open ? position : OFF_SCREEN}
    >
      {empty && "No matching commands"}
      {SLASH_COMMANDS.map((command) => (
        <SlashRow
          key={command.id}
          command={command}
          active={command === shown[highlight]}
          hidden={!visible.has(command)}
          onHover={rowHandlers.hover}
          onRun={rowHandlers.run}
        />
      ))}
    </div>
  );
}

// The menu of the editor's slash state; only this redraws as the query changes.
export function SlashMenuHost({ editor, store }: { editor: Editor | null; store: SlashStore }) {
  const state = useSyncExternalStore(store.subscribe, store.getSnapshot);
  if (!editor) return null;
  return (
    <SlashMenu
      editor={editor}
      open={state.open}
      query={state.query}
      position={state.position}
      onClose={store.close}
      onExecute={() => store.execute(editor)}
    />
  );
}
