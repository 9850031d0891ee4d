import type { Editor } from "@tiptap/core";
import { Fragment, useRef } from "react";
import { useDismiss } from "../../support/useDismiss";
import { below } from "./popup";
import { styleName } from "./shownValues";

const LEVELS = [1, 2, 3, 4, 5, 6] as const;
type Level = (typeof LEVELS)[number];

const nameClass = (level: number) => (level === 0 ? "" : `tl-style-name-h${Math.min(level, 3)}`);

interface StyleMenuProps {
  editor: Editor;
  current: number;
  anchor: DOMRect | null;
  onClose(): void;
}

// Paragraph styles, previewed in their own look; choosing the current heading makes it body text.
export function StyleMenu({ editor, current, anchor, onClose }: StyleMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  // The menu's parent holds its trigger, so a press on the trigger is left to the trigger.
  useDismiss(() => menu.current?.parentElement, onClose);
  const choose = (level: 0 | Level) => {
    const chain = editor.chain().focus();
    (level === 0 ? chain.setParagraph() : chain.toggleHeading({ level })).run();
    onClose();
  };
  return (
    <div ref={menu} role="menu" className="tl-style-menu" style={below(anchor)}>
      {([0, ...LEVELS] as const).map((level) => (
        <button
          key={level}
          type="button"
          role="menuitem"
          className={`tl-style-item${level === current ? " is-active" : ""}`}
          onClick={() => choose(level)}
        >
          <span className={nameClass(level)}>{styleName(level)}</span>
          <span className="tl-style-kbd">{level === 0 ? "¶" : `H${level}`}</span>
        </button>
      ))}
    </div>
  );
}

interface MenuEntry {
  label: string;
  run(editor: Editor): boolean;
  danger?: boolean;
}

const COLUMN_COUNTS = [2, 3, 4];

interface EditorMenuProps {
  editor: Editor;
  anchor: DOMRect | null;
  onClose(): void;
}

function EntryList({ groups, editor, onClose }: { groups: MenuEntry[][]; editor: Editor; onClose(): void }) {
  return groups.map((group, index) => (
    <Fragment key={index}>
      {index > 0 && <div role="separator" className="editor-menu-sep" />}
      {group.map((entry) => (
        <button
          key={entry.label}
          type="button"
          role="menuitem"
          className={`editor-menu-item${entry.danger ? " tl-menu-danger" : ""}`}
          onClick={() => {
            entry.run(editor);
            onClose();
          }}
        >
          {entry.label}
        </button>
      ))}
    </Fragment>
  ));
}

// Closes on a press outside it and its tool, not on Escape.
export function ColumnsMenu({ editor, anchor, onClose }: EditorMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  useDismiss(() => menu.current?.parentElement, (byEscape) => !byEscape && onClose());
  const entries = COLUMN_COUNTS.map((count) => ({
    label: `${count} Columns`,
    run: (target: Editor) => target.chain().focus().insertColumns(count).run(),
  }));
  return (
    <div ref={menu} role="menu" className="editor-menu" style={below(anchor, 120)}>
      <EntryList groups={[entries]} editor={editor} onClose={onClose} />
    </div>
  );
}

const command = (label: string, run: (chain: ReturnType<Editor["chain"]>) => ReturnType<Editor["chain"]>, danger = false): MenuEntry => ({
  label,
  danger,
  run: (editor) => run(editor.chain().focus()).run(),
});

const OUTSIDE_TABLE: MenuEntry[][] = [
  [command("Insert 3×3 Table", (chain) => chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }))],
];

const INSIDE_TABLE: MenuEntry[][] = [
  [
    command("Insert Row Above", (chain) => chain.addRowBefore()),
    command("Insert Row Below", (chain) => chain.addRowAfter()),
    command("Insert Column Left", (chain) => chain.addColumnBefore()),
    command("Insert Column Right", (chain) => chain.addColumnAfter()),
  ],
  [command("Delete Row", (chain) => chain.deleteRow()), command("Delete Column", (chain) => chain.deleteColumn())],
  [
    command("Merge Cells", (chain) => chain.mergeCells()),
    command("Split Cell", (chain) => chain.splitCell()),
    command("Toggle Header Cell", (chain) => chain.toggleHeaderCell()),
  ],
  [command("Delete Table", (chain) => chain.deleteTable(), true)],
];

// Closes only by an entry or its own tool.
export function TableMenu({ editor, anchor, inTable, onClose }: EditorMenuProps & { inTable: boolean }) {
  return (
    <div role="menu" className="editor-menu" style={below(anchor, 180)}>
      <EntryList groups={inTable ? INSIDE_TABLE : OUTSIDE_TABLE} editor={editor} onClose={onClose} />
    </div>
  );
}
