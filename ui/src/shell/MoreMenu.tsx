import { useEffect, useRef } from "react";
import { useDismiss } from "../support/useDismiss";

export interface MenuItem {
  label: string;
  shortcut?: string;
  disabled: boolean;
  run(): void;
}

export interface MoreMenuProps {
  groups: MenuItem[][];
  onClose(restoreFocus: boolean): void;
}

// The "More actions" drop-down: closes on a press outside it and on Escape.
export function MoreMenu({ groups, onClose }: MoreMenuProps) {
  const menu = useRef<HTMLDivElement>(null);

  useEffect(() => {
    menu.current?.querySelector<HTMLButtonElement>("button:not(:disabled)")?.focus();
  }, []);
  // The menu's parent holds its trigger, so a press on the trigger is left to the trigger.
  useDismiss(() => menu.current?.parentElement, onClose);

  return (
    <div ref={menu} role="menu" className="editor-menu">
      {groups.map((group, index) => (
        <div key={index}>
          {index > 0 && <div className="editor-menu-sep" role="separator" />}
          {group.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              className="editor-menu-item"
              disabled={item.disabled}
              onClick={() => {
                onClose(false);
                item.run();
              }}
            >
              <span>{item.label}</span>
              {item.shortcut && <span className="editor-menu-kbd">{item.shortcut}</span>}
            </button>
          ))}
        </div>
      ))}
    </div>
  );
}
