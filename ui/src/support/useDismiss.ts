import { useEffect } from "react";

// Closes a pop-up on a press outside `area` (read at each press) or on Escape; `onDismiss` is
// told which of the two it was.
export function useDismiss(area: () => Node | null | undefined, onDismiss: (byEscape: boolean) => void) {
  useEffect(() => {
    const press = (event: MouseEvent) => {
      if (!area()?.contains(event.target as Node)) onDismiss(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") onDismiss(true);
    };
    document.addEventListener("mousedown", press);
    document.addEventListener("keydown", key);
    return () => {
      document.removeEventListener("mousedown", press);
      document.removeEventListener("keydown", key);
    };
    // `area` is read at each press, so a new function each render needs no new listeners.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [onDismiss]);
}
