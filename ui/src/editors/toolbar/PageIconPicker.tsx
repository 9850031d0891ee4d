import { useRef } from "react";
import { useDismiss } from "../../support/useDismiss";
import { PAGE_ICON_CATEGORIES } from "./pageIcons";

export interface PageIconPickerProps {
  currentIcon?: string | null;
  onSelect: (icon: string | null) => void;
  onClose: () => void;
}

// Pop-up grid of page icons, placed under its anchor (the positioned parent that also holds the
// button that opened it, so a press on that button is left to the button).
export function PageIconPicker({ currentIcon, onSelect, onClose }: PageIconPickerProps) {
  const box = useRef<HTMLDivElement>(null);
  useDismiss(() => box.current?.parentElement, onClose);

  return (
    <div
      ref={box}
      role="dialog"
      aria-label="Page Icon"
      className="absolute left-0 top-[calc(100%+4px)] z-50 w-[280px] rounded-lg border border-tv-border bg-tv-surface p-2 text-tv-text shadow-2xl"
    >
      <div className="mb-1 flex items-center justify-between px-1">
        <span className="text-[12px] font-semibold">Page Icon</span>
        {currentIcon && (
          <button type="button" className="editor-btn" onClick={() => onSelect(null)}>
            Remove
          </button>
        )}
      </div>
      <div className="max-h-[200px] overflow-y-auto">
        {PAGE_ICON_CATEGORIES.map((category) => (
          <div key={category.label} role="group" aria-label={category.label} className="mb-1">
            <div className="px-1 py-0.5 text-[10px] text-tv-text-muted [font-variant:small-caps]">{category.label}</div>
            <div className="grid grid-cols-8">
              {category.emojis.map((emoji) => (
                <button
                  key={emoji}
                  type="button"
                  title={emoji}
                  aria-pressed={emoji === currentIcon}
                  className={`h-8 w-8 rounded text-[18px] leading-none hover:bg-tv-accent-soft ${emoji === currentIcon ? "ring-2 ring-tv-accent" : ""}`}
                  onClick={() => onSelect(emoji)}
                >
                  {emoji}
                </button>
              ))}
            </div>
          </div>
        ))}
      </div>
    </div>
  );
}
