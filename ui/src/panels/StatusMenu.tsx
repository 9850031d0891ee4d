import { useCallback, useEffect, useRef, useState } from "react";
import { useDismiss } from "../support/useDismiss";

export interface StatusMenuOption {
  value: string;
  label: string;
}

export interface StatusMenuProps {
  ariaLabel: string;
  label: string;
  options: StatusMenuOption[];
  current: string;
  onSelect(value: string): void;
}

// A status-bar button whose menu opens upwards.
export function StatusMenu({ ariaLabel, label, options, current, onSelect }: StatusMenuProps) {
  const [open, setOpen] = useState(false);
  const area = useRef<HTMLSpanElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  const close = useCallback((restoreFocus: boolean) => {
    setOpen(false);
    if (restoreFocus) button.current?.focus();
  }, []);

  return (
    <span ref={area} className="relative">
      <button
        ref={button}
        type="button"
        className="tl-status-button"
        aria-label={ariaLabel}
        title={ariaLabel}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
      >
        {label}
      </button>
      {open && (
        <StatusMenuList
          area={area}
          options={options}
          current={current}
          onClose={close}
          onSelect={(value) => {
            onSelect(value);
            close(true);
          }}
        />
      )}
    </span>
  );
}

interface StatusMenuListProps {
  area: React.RefObject<HTMLSpanElement | null>;
  options: StatusMenuOption[];
  current: string;
  onClose(restoreFocus: boolean): void;
  onSelect(value: string): void;
}

function StatusMenuList({ area, options, current, onClose, onSelect }: StatusMenuListProps) {
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    menu.current?.querySelector<HTMLButtonElement>("button:not(:disabled)")?.focus();
  }, []);
  // The area holds the button too, so a press on it is left to the button's own toggle.
  useDismiss(() => area.current, onClose);

  return (
    <div ref={menu} role="menu" className="editor-menu tl-status-menu">
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="menuitem"
          className="editor-menu-item"
          aria-current={option.value === current ? "true" : undefined}
          onClick={() => onSelect(option.value)}
        >
          <span>{option.label}</span>
          {option.value === current && <span className="editor-menu-kbd">✓</span>}
        </button>
      ))}
    </div>
  );
}
