import { useEffect, useRef } from "react";

export interface ContextMenuItem {
  label: string;
  action?: () => void;
  disabled?: boolean;
  separator?: boolean;
}

const MENU_WIDTH = 200;
const ROW_HEIGHT = 32;

// Kept inside the window: a separator counts as a row.
export function menuPosition(x: number, y: number, rows: number, width: number, height: number) {
  return { left: Math.min(x, width - MENU_WIDTH), top: Math.min(y, height - ROW_HEIGHT * rows - 16) };
}

export interface ContextMenuProps {
  x: number;
  y: number;
  items: ContextMenuItem[];
  onClose(): void;
}

export function ContextMenu({ x, y, items, onClose }: ContextMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const press = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) onClose();
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("mousedown", press);
    document.addEventListener("keydown", key);
    return () => {
      document.removeEventListener("mousedown", press);
      document.removeEventListener("keydown", key);
    };
  }, [onClose]);

  const { left, top } = menuPosition(x, y, items.length, window.innerWidth, window.innerHeight);
  return (
    <div
      ref={box}
      role="menu"
      className="editor-menu"
      style={{ position: "fixed", left, top, right: "auto", minWidth: 160, zIndex: 1000 }}
    >
      {items.map((item, index) =>
        item.separator ? (
          <div key={index} role="separator" className="editor-menu-sep" />
        ) : (
          <button
            key={index}
            type="button"
            role="menuitem"
            disabled={item.disabled}
            className="editor-menu-item"
            onClick={() => {
              if (item.disabled) return;
              item.action?.();
              onClose();
            }}
          >
            {item.label}
          </button>
        ),
      )}
    </div>
  );
}
