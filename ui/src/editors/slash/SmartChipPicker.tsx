import type { Editor } from "@tiptap/core";
import { useRef, useState } from "react";
import { useDismiss } from "../../support/useDismiss";
import { createIcon } from "../../theme/icons";
import { CHIP_ICONS } from "../blocks/smartChip";
import { below } from "../toolbar/popup";
import "./slash.css";
import { chipFor, localDateText, SMART_CHIP_OPTIONS, type ChipKind } from "./smartChips";

const ClockIcon = createIcon("chip-clock", [
  <circle key="face" cx={12} cy={12} r={9} />,
  <path key="hands" d="M12 7 V12 L15.5 14" />,
]);

const HEADINGS: Record<ChipKind, string> = { mention: "Name", date: "Date", link: "URL" };
const PLACEHOLDERS: Record<Exclude<ChipKind, "date">, string> = { mention: "Enter name...", link: "https://..." };
const POPUP_WIDTH = 240;

// Toolbar tool that inserts a mention, date or link chip at the caret.
export function SmartChipPicker({ editor }: { editor: Editor | null }) {
  // Open: where the tool stood when it opened (the toolbar may be scrolled sideways).
  const [open, setOpen] = useState<DOMRect | null>(null);
  const [kind, setKind] = useState<ChipKind | null>(null);
  const [typed, setTyped] = useState("");
  const [date, setDate] = useState(localDateText);
  const area = useRef<HTMLDivElement>(null);

  const close = () => {
    setOpen(null);
    setKind(null);
  };

  const insert = () => {
    if (!editor || !kind) return;
    const chip = chipFor(kind, typed, date);
    if (!chip) return;
    editor.chain().focus().insertSmartChip(chip.chipType, chip.value, chip.display).run();
    close();
    setTyped("");
  };

  return (
    <div ref={area} className="relative inline-flex">
      <button
        type="button"
        title="Insert Smart Chip"
        aria-label="Insert Smart Chip"
        aria-expanded={open !== null}
        className={`editor-btn tl-chip-tool ${open ? "is-active" : ""}`}
        onClick={(event) => (open ? close() : setOpen(event.currentTarget.getBoundingClientRect()))}
      >
        <ClockIcon />
      </button>
      {open && (
        <ChipPopup area={area} anchor={open} onDismiss={close}>
          {kind === null ? (
            SMART_CHIP_OPTIONS.map((option) => {
              const Icon = CHIP_ICONS[option.type];
              return (
                <button key={option.type} type="button" className="editor-menu-item" onClick={() => setKind(option.type)}>
                  <span className="inline-flex items-center gap-2">
                    <Icon size={14} />
                    {option.label}
                  </span>
                </button>
              );
            })
          ) : (
            <form
              className="flex flex-col gap-2 p-2"
              onSubmit={(event) => {
                event.preventDefault();
                insert();
              }}
            >
              <label className="flex flex-col gap-1 text-[12px] font-medium text-tv-text-secondary">
                {HEADINGS[kind]}
                {kind === "date" ? (
                  <input autoFocus type="date" className="tl-select h-8" value={date} onChange={(event) => setDate(event.target.value)} />
                ) : (
                  <input
                    autoFocus
                    type="text"
                    className="tl-select h-8"
                    placeholder={PLACEHOLDERS[kind]}
                    value={typed}
                    onChange={(event) => setTyped(event.target.value)}
                  />
                )}
              </label>
              <div className="flex justify-end gap-2">
                <button
                  type="button"
                  className="editor-btn"
                  onClick={() => {
                    setKind(null);
                    setTyped("");
                  }}
                >
                  Back
                </button>
                <button type="submit" className="editor-btn editor-btn--primary">
                  Insert
                </button>
              </div>
            </form>
          )}
        </ChipPopup>
      )}
    </div>
  );
}

// The pop-up's dismiss listeners live only while it is shown; the button is inside `area`, so
// a press on it is left to its own toggle.
function ChipPopup({
  area,
  anchor,
  onDismiss,
  children,
}: {
  area: React.RefObject<HTMLDivElement | null>;
  anchor: DOMRect;
  onDismiss(): void;
  children: React.ReactNode;
}) {
  useDismiss(() => area.current, onDismiss);
  return (
    <div role="dialog" aria-label="Insert Smart Chip" className="editor-menu tl-chip-popup" style={below(anchor, POPUP_WIDTH)}>
      {children}
    </div>
  );
}
