import { useEffect, useRef } from "react";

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
    const onPress = (event: MouseEvent) => {
      if (!menu.current?.parentElement?.contains(event.target as Node)) onClose(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose(true);
    };
    window.addEventListener("mousedown", onPress);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("mousedown", onPress);
      window.removeEventListener("keydown", onKey);
    };
  }, [onClose]);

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
