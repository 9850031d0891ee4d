import { useRef, useState } from "react";
import { readNumber, shownNumber, wheelStep } from "./numberInput";

export interface NumberFieldProps {
  value: number;
  min: number;
  step: number;
  decimals?: number;
  label?: string;
  onChange(value: number): void;
}

// A value on a button: a click edits it as text, the wheel steps it. No upper limit.
export function NumberField({ value, min, step, decimals = 0, label, onChange }: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  // The field may report leaving it once it is gone, after Enter or Escape: nothing is left to do then.
  const editing = useRef(false);
  const shown = shownNumber(value, decimals);

  const begin = () => {
    editing.current = true;
    setDraft(shown);
  };
  const finish = (write: boolean) => {
    if (!editing.current) return;
    editing.current = false;
    const typed = write && draft !== null ? readNumber(draft) : null;
    setDraft(null);
    if (typed !== null) onChange(Math.max(typed, min));
  };

  if (draft !== null) {
    return (
      <input
        autoFocus
        className="tl-select h-7 w-16 px-1 text-right tabular-nums"
        aria-label={label}
        value={draft}
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={() => finish(true)}
        onKeyDown={(event) => {
          if (event.key === "Enter") finish(true);
          else if (event.key === "Escape") {
            // The field takes this Escape; the dialog stays open.
            event.stopPropagation();
            finish(false);
          }
        }}
      />
    );
  }
  return (
    <button
      type="button"
      className="editor-btn h-7 w-16 justify-end px-1 tabular-nums"
      title="Click to edit, scroll to adjust"
      aria-label={label}
      onClick={begin}
      onWheel={(event) => {
        if (event.deltaY !== 0) onChange(wheelStep(value, event.deltaY, step, decimals, min));
      }}
    >
      {shown}
    </button>
  );
}
