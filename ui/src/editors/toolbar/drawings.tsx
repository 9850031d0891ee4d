import { createIcon } from "../../theme/icons";

// Drawings of the toolbar's own tools that the shared icon set does not hold.
export const MarkerIcon = createIcon(
  "marker",
  <>
    <path d="M14.5 4 L19 8.5 L11 16.5 H6.5 V12 Z" />
    <path d="M12.5 6 L17 10.5" />
  </>,
);

export const PageIcon = createIcon(
  "page",
  <>
    <path d="M6 3.5 H14 L18.5 8 V20.5 H6 Z" />
    <path d="M14 3.5 V8 H18.5" />
  </>,
);

export const SectionBreakIcon = createIcon(
  "section-break",
  <>
    <path d="M5 4 V8 H19 V4" />
    <path d="M5 20 V16 H19 V20" />
    <path d="M3 12 H6 M9 12 H12 M15 12 H18 M21 12 H21.01" />
  </>,
);

export const CommentIcon = createIcon("comment", <path d="M4 5.5 H20 V16 H10 L5.5 20 V16 H4 Z" />);
