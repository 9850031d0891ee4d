import { useRef } from "react";
import { useDismiss } from "../../support/useDismiss";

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
  useDismiss(() => box.current, onClose);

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
