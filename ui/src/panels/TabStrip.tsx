import type { FileTab } from "../workspace";

export interface TabStripProps {
  tabs: FileTab[];
  activeTabId: string | null;
  onSelect(id: string): void;
  onClose(id: string): void;
}

export function TabStrip({ tabs, activeTabId, onSelect, onClose }: TabStripProps) {
  return (
    <div className="flex min-h-[37px] flex-none items-end overflow-x-auto border-b border-tv-border bg-tv-bg-secondary px-2 pt-1">
      {tabs.length === 0 ? (
        <span className="px-2 py-2 text-[13px] text-tv-text-muted">No files open.</span>
      ) : (
        tabs.map((tab) => {
          const active = tab.id === activeTabId;
          return (
            <div key={tab.id} className={`editor-tab${active ? " is-active" : ""}`}>
              <button
                type="button"
                className="flex min-w-0 flex-1 items-center gap-2 border-0 bg-transparent p-0 text-left text-inherit"
                aria-current={active ? "page" : undefined}
                title={tab.path}
                onClick={() => onSelect(tab.id)}
              >
                <span className="truncate">{tab.name}</span>
                {tab.dirty && <span aria-label="Unsaved changes" className="h-[7px] w-[7px] flex-none rounded-full bg-tv-accent" />}
              </button>
              <button
                type="button"
                className="flex-none rounded border-0 bg-transparent px-1 text-[11px] text-tv-text-muted hover:text-tv-text"
                aria-label={`Close ${tab.name}`}
                onClick={() => onClose(tab.id)}
              >
                ✕
              </button>
            </div>
          );
        })
      )}
    </div>
  );
}
