import type { CSSProperties } from "react";

// Pop-ups stand in fixed position under their tool: the ruler scrolls sideways and would clip them.
export function below(rect: DOMRect | null, width?: number): CSSProperties {
  return { position: "fixed", left: rect?.left ?? 0, top: (rect?.bottom ?? 0) + 5, right: "auto", width, zIndex: 200 };
}
