import type { ReactNode } from "react";

// The dimmed layer behind a dialog: a press on the layer itself, not on the dialog, closes it.
export function Backdrop({ className, onClose, children }: { className: string; onClose: () => void; children: ReactNode }) {
  return (
    <div
      className={`fixed inset-0 z-50 flex justify-center bg-black/50 backdrop-blur-sm ${className}`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      {children}
    </div>
  );
}
