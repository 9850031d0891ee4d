import type { OutlineItem } from "../workspace";
import { romanNumeral } from "./roman";
import { useRowWindow } from "./rowWindow";

export interface OutlinePanelProps {
  items: OutlineItem[];
  onSelect(position: number): void;
}

export function OutlinePanel({ items, onSelect }: OutlinePanelProps) {
  const rows = useRowWindow(items.length);
  return (
    <aside className="flex w-[256px] flex-none flex-col border-l border-tv-border bg-tv-bg px-3 py-4">
      <div className="tl-shelf-head px-2">Contents</div>
      <p className="tl-shelf-sub mb-3 mt-1 px-2 text-[13px]">Contents gather as the page takes shape.</p>
      <div ref={rows.listRef} className="min-h-0 flex-1 overflow-y-auto" onScroll={rows.onScroll}>
        {items.length === 0 ? (
          <p className="px-2 text-[13px] text-tv-text-muted">No headings yet — add one to open the table of contents.</p>
        ) : (
          <>
            {rows.before > 0 && <div style={{ height: rows.before }} />}
            {items.slice(rows.first, rows.last).map((item, offset) => {
              const index = rows.first + offset;
              return (
                // A heading's id is its position, which every edit above it shifts: rows keyed by
                // their place are updated, not built again.
                <button
                  key={index}
                  ref={offset === 0 ? rows.rowRef : undefined}
                  type="button"
                  className="tl-contents-item"
                  style={{ paddingLeft: Math.max(0, item.level - 1) * 14 + 10 }}
                  onClick={() => onSelect(item.position)}
                >
                  <span className="tl-contents-folio">{romanNumeral(index + 1)}</span>
                  <span className="tl-contents-text">{item.text}</span>
                </button>
              );
            })}
            {rows.after > 0 && <div style={{ height: rows.after }} />}
          </>
        )}
      </div>
    </aside>
  );
}
