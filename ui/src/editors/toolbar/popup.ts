import type { CSSProperties } from "react";

const WINDOW_MARGIN = 8;

// Pop-ups stand in fixed position under their tool: the ruler scrolls sideways and would clip them.
// One of known width is kept inside the window.
export function below(rect: DOMRect | null, width?: number): CSSProperties {
  const left = rect?.left ?? 0;
  const inside = width === undefined ? left : Math.max(WINDOW_MARGIN, Math.min(left, window.innerWidth - width - WINDOW_MARGIN));
  return { position: "fixed", left: inside, top: (rect?.bottom ?? 0) + 5, right: "auto", width, zIndex: 200 };
}
