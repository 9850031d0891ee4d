import { useState } from "react";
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
  const shown = shownNumber(value, decimals);

  const commit = () => {
    if (draft === null) return;
    const typed = readNumber(draft);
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
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit();
          else if (event.key === "Escape") {
            // The field takes this Escape; the dialog stays open.
            event.stopPropagation();
            setDraft(null);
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
      onClick={() => setDraft(shown)}
      onWheel={(event) => {
        if (event.deltaY !== 0) onChange(wheelStep(value, event.deltaY, step, decimals, min));
      }}
    >
      {shown}
    </button>
  );
}
