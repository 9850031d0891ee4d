import { forwardRef, type ReactNode } from "react";

export interface ToolButtonProps {
  title: string;
  active?: boolean;
  wide?: boolean;
  onClick(): void;
  children: ReactNode;
}

export const ToolButton = forwardRef<HTMLButtonElement, ToolButtonProps>(function ToolButton(
  { title, active = false, wide = false, onClick, children },
  ref,
) {
  return (
    <button
      ref={ref}
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active}
      className={`tl-tool${wide ? " tl-tool--wide" : ""}${active ? " is-active" : ""}`}
      onClick={onClick}
    >
      {children}
    </button>
  );
});
