import type { ReactNode } from "react";

export interface NotePaperProps {
  pageWidth: number;
  paddingX: number;
  paddingY: number;
  children: ReactNode;
}

// The freeform sheet of note layout: it grows with the text.
export function NotePaper({ pageWidth, paddingX, paddingY, children }: NotePaperProps) {
  return (
    <div
      className="rich-editor-paper"
      style={{
        maxWidth: pageWidth,
        margin: "20px auto 0",
        padding: `${Math.min(paddingY, 24)}px ${paddingX}px ${paddingY + 48}px`,
      }}
    >
      {children}
    </div>
  );
}
