import type { ComponentType, ReactNode, SVGProps } from "react";

// The page draws its icons itself: line drawings in a 24-unit box, stroked in the text colour.

type Shape =
  | ["path", string]
  | ["circle", number, number, number]
  | ["line", number, number, number, number]
  | ["rect", number, number, number, number, number]
  | ["dot", number, number, number];

const p = (d: string): Shape => ["path", d];
const c = (cx: number, cy: number, r: number): Shape => ["circle", cx, cy, r];
const l = (x1: number, y1: number, x2: number, y2: number): Shape => ["line", x1, y1, x2, y2];
const r = (x: number, y: number, width: number, height: number, rx = 0): Shape => ["rect", x, y, width, height, rx];
// A point mark: a zero-length line whose round caps make a dot.
const pt = (x: number, y: number) => l(x, y, x + 0.01, y);
const H_BARS = [l(4, 5, 4, 19), l(12, 5, 12, 19), l(4, 12, 12, 12)];

const DRAWINGS = {
  "alert-circle": [c(12, 12, 9), l(12, 7.5, 12, 13), pt(12, 16.5)],
  "alert-triangle": [p("M12 3.5 L21.5 20 H2.5 Z"), l(12, 9.5, 12, 14), pt(12, 17)],
  info: [c(12, 12, 9), l(12, 11, 12, 16.5), pt(12, 7.5)],
  "check-circle": [c(12, 12, 9), p("M8 12.5 l2.6 2.6 L16 9.5")],
  "x-circle": [c(12, 12, 9), l(9, 9, 15, 15), l(15, 9, 9, 15)],
  "shield-alert": [p("M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.4 12 21 C7.7 19.4 4.5 16 4.5 11.5 V6 Z"), l(12, 8, 12, 12.5), pt(12, 16)],
  check: [p("M5 12.5 L10 17.5 L19 7")],
  "check-check": [p("M2.5 12.5 L6.5 16.5 L14 8"), p("M10.5 15.5 L11.5 16.5 L21 7")],
  x: [l(6, 6, 18, 18), l(18, 6, 6, 18)],
  plus: [l(12, 5, 12, 19), l(5, 12, 19, 12)],
  minus: [l(5, 12, 19, 12)],
  circle: [c(12, 12, 9)],
  square: [r(4, 4, 16, 16, 2.5)],
  "chevron-down": [p("M6 9.5 L12 15.5 L18 9.5")],
  "chevron-up": [p("M6 14.5 L12 8.5 L18 14.5")],
  "chevron-right": [p("M9.5 6 L15.5 12 L9.5 18")],
  search: [c(10.5, 10.5, 6.5), l(15.5, 15.5, 20, 20)],
  filter: [p("M3.5 5 H20.5 L14 12.5 V19 L10 17 V12.5 Z")],
  "arrow-right-left": [p("M16 3.5 L20 7.5 L16 11.5"), l(20, 7.5, 4, 7.5), p("M8 12.5 L4 16.5 L8 20.5"), l(4, 16.5, 20, 16.5)],
  "git-compare-arrows": [
    c(6, 6, 2.5),
    c(18, 18, 2.5),
    p("M6 8.5 V15 a3 3 0 0 0 3 3 H13"),
    p("M11 16 L13 18 L11 20"),
    p("M18 15.5 V9 a3 3 0 0 0 -3 -3 H11"),
    p("M13 4 L11 6 L13 8"),
  ],
  "log-in": [p("M14 4 H18 a2 2 0 0 1 2 2 V18 a2 2 0 0 1 -2 2 H14"), p("M9.5 8 L13.5 12 L9.5 16"), l(13.5, 12, 3.5, 12)],
  upload: [p("M4 15 V18.5 a1.5 1.5 0 0 0 1.5 1.5 H18.5 a1.5 1.5 0 0 0 1.5 -1.5 V15"), p("M7.5 8.5 L12 4 L16.5 8.5"), l(12, 4, 12, 15.5)],
  "loader-2": [p("M20.5 12 a8.5 8.5 0 1 1 -6 -8.1")],
  "trash-2": [p("M4 6.5 H20"), p("M9 6.5 V4.5 H15 V6.5"), p("M6 6.5 L7 20 H17 L18 6.5"), l(10, 10.5, 10, 16.5), l(14, 10.5, 14, 16.5)],
  focus: [
    p("M4 8.5 V5.5 a1.5 1.5 0 0 1 1.5 -1.5 H8.5"),
    p("M15.5 4 H18.5 a1.5 1.5 0 0 1 1.5 1.5 V8.5"),
    p("M20 15.5 V18.5 a1.5 1.5 0 0 1 -1.5 1.5 H15.5"),
    p("M8.5 20 H5.5 a1.5 1.5 0 0 1 -1.5 -1.5 V15.5"),
    c(12, 12, 3),
  ],
  layers: [p("M12 3.5 L21 8.5 L12 13.5 L3 8.5 Z"), p("M3 12.5 L12 17.5 L21 12.5"), p("M3 16.5 L12 21.5 L21 16.5")],
  "toggle-left": [r(2, 7, 20, 10, 5), c(7, 12, 2.5)],
  "toggle-right": [r(2, 7, 20, 10, 5), c(17, 12, 2.5)],
  users: [c(9, 8, 3.5), p("M2.5 20 a6.5 6.5 0 0 1 13 0"), p("M15.5 4.8 a3.5 3.5 0 0 1 0 6.4"), p("M18 14.2 a6.5 6.5 0 0 1 3.5 5.8")],
  "user-plus": [c(9, 8, 3.5), p("M2.5 20 a6.5 6.5 0 0 1 13 0"), l(19, 8, 19, 14), l(16, 11, 22, 11)],
  key: [c(7.5, 15.5, 4), l(10.3, 12.7, 20.5, 2.5), l(17, 6, 19.5, 8.5), l(14.5, 8.5, 16.5, 10.5)],
  "key-round": [c(15.5, 8.5, 5), p("M11.8 12.2 L3.5 20.5 H7 V18 H9.5 V15.5"), pt(16.5, 7.5)],
  bold: [p("M7 4.5 H13 a3.75 3.75 0 0 1 0 7.5 H7 Z"), p("M7 12 H14 a3.75 3.75 0 0 1 0 7.5 H7 Z")],
  italic: [l(10, 4.5, 18, 4.5), l(6, 19.5, 14, 19.5), l(14, 4.5, 10, 19.5)],
  underline: [p("M7 4 V11 a5 5 0 0 0 10 0 V4"), l(5, 20, 19, 20)],
  strikethrough: [
    p("M16.5 6.5 C15.8 5 14.2 4 12 4 C9.2 4 7.5 5.5 7.5 7.5 C7.5 9.3 8.8 10.3 11 11"),
    l(4, 12, 20, 12),
    p("M15.5 14 C16.2 14.6 16.5 15.4 16.5 16.3 C16.5 18.5 14.5 20 12 20 C9.6 20 7.8 19 7 17.3"),
  ],
  type: [p("M5 7 V4.5 H19 V7"), l(12, 4.5, 12, 19.5), l(9, 19.5, 15, 19.5)],
  quote: [p("M4.5 11 H9 V16.5 H4.5 Z M4.5 11 C4.5 8.5 5.5 7 8 6"), p("M14.5 11 H19 V16.5 H14.5 Z M14.5 11 C14.5 8.5 15.5 7 18 6")],
  "heading-1": [...H_BARS, p("M17 10.5 L19.5 9 V19")],
  "heading-2": [...H_BARS, p("M16 11.5 C16 9.8 17.2 9 18.5 9 C19.8 9 21 9.9 21 11.3 C21 13.5 16 15.5 16 19 H21")],
  "heading-3": [...H_BARS, p("M16.5 9.5 H20.5 L18 13 C19.7 13 21 14 21 15.8 C21 17.8 19.6 19 18 19 C17 19 16.2 18.6 15.8 17.9")],
  "align-left": [l(4, 6, 20, 6), l(4, 10, 14, 10), l(4, 14, 20, 14), l(4, 18, 14, 18)],
  "align-center": [l(4, 6, 20, 6), l(7, 10, 17, 10), l(4, 14, 20, 14), l(7, 18, 17, 18)],
  "align-right": [l(4, 6, 20, 6), l(10, 10, 20, 10), l(4, 14, 20, 14), l(10, 18, 20, 18)],
  list: [l(9, 6, 20, 6), l(9, 12, 20, 12), l(9, 18, 20, 18), pt(4.5, 6), pt(4.5, 12), pt(4.5, 18)],
  "list-ordered": [
    l(10, 6, 20, 6),
    l(10, 12, 20, 12),
    l(10, 18, 20, 18),
    p("M4 4.5 L5.5 3.8 V8.5"),
    p("M4 11 C4 10.2 4.6 9.8 5.2 9.8 C5.9 9.8 6.4 10.3 6.4 10.9 C6.4 12 4 12.8 4 14.2 H6.5"),
  ],
  "list-checks": [p("M3.5 6 L5 7.5 L8 4.5"), p("M3.5 13 L5 14.5 L8 11.5"), l(11, 6, 20, 6), l(11, 13, 20, 13), l(11, 19, 20, 19), l(4, 19, 7, 19)],
  "code-2": [p("M8.5 7 L3.5 12 L8.5 17"), p("M15.5 7 L20.5 12 L15.5 17"), l(13.5, 5, 10.5, 19)],
  calculator: [r(5, 3, 14, 18, 2), r(8, 6, 8, 3.5, 0.5), pt(8.5, 13), pt(12, 13), pt(15.5, 13), pt(8.5, 16.5), pt(12, 16.5), pt(15.5, 16.5)],
  "columns-2": [r(3.5, 4, 17, 16, 2), l(12, 4, 12, 20)],
  "columns-3": [r(3.5, 4, 17, 16, 2), l(9.2, 4, 9.2, 20), l(14.8, 4, 14.8, 20)],
  "table-2": [r(3.5, 4, 17, 16, 2), l(3.5, 9.5, 20.5, 9.5), l(3.5, 14.75, 20.5, 14.75), l(10, 4, 10, 20)],
  image: [r(3.5, 4.5, 17, 15, 2), c(9, 9.5, 1.8), p("M20.5 15.5 L15.5 10.5 L5 19.5")],
  video: [r(3, 6.5, 12, 11, 2), p("M15 10.5 L21 7 V17 L15 13.5")],
  music: [p("M9 18 V5.5 L20 3.5 V16"), c(6.5, 18, 2.5), c(17.5, 16, 2.5)],
  mic: [r(9, 3, 6, 11, 3), p("M5.5 11 a6.5 6.5 0 0 0 13 0"), l(12, 17.5, 12, 21)],
  bookmark: [p("M6.5 3.5 H17.5 V20.5 L12 16.5 L6.5 20.5 Z")],
  "book-open": [p("M12 6.5 C10 5 7 4.5 3 4.5 V18 C7 18 10 18.5 12 20 C14 18.5 17 18 21 18 V4.5 C17 4.5 14 5 12 6.5 Z"), l(12, 6.5, 12, 20)],
  library: [l(5, 4, 5, 20), l(9, 4, 9, 20), p("M13 5 L16.8 4 L20.5 19.2 L16.7 20.2 Z")],
  "graduation-cap": [
    p("M2.5 9 L12 4.5 L21.5 9 L12 13.5 Z"),
    p("M6.5 11 V15.5 C8 17 10 17.7 12 17.7 C14 17.7 16 17 17.5 15.5 V11"),
    l(21.5, 9, 21.5, 14.5),
  ],
  globe: [c(12, 12, 9), l(3, 12, 21, 12), p("M12 3 C14.5 5.5 15.7 8.7 15.7 12 C15.7 15.3 14.5 18.5 12 21 C9.5 18.5 8.3 15.3 8.3 12 C8.3 8.7 9.5 5.5 12 3 Z")],
  paperclip: [p("M20 11.5 L12.2 19.3 a4.5 4.5 0 0 1 -6.4 -6.4 L13.6 5.1 a3 3 0 0 1 4.3 4.3 L10.2 17.1 a1.5 1.5 0 0 1 -2.1 -2.1 L15.2 7.9")],
  paintbrush: [
    p("M19.5 3.5 C17 5 13.5 8.5 11.5 11 L13 12.5 C15.5 10.5 19 7 20.5 4.5 Z"),
    p("M10.5 12 C8.5 12 7 13.5 7 15.5 C7 17.5 5.5 18.5 4 19 C6 20.5 9 20.5 11 18.5 C12 17.5 12.5 16 12 14 Z"),
  ],
  "wifi-off": [
    l(3, 3, 21, 21),
    p("M5 12.5 a10 10 0 0 1 4.5 -2.5"),
    p("M19 12.5 a10 10 0 0 0 -3 -2"),
    p("M2 8.8 a15 15 0 0 1 4 -2.5"),
    p("M22 8.8 a15 15 0 0 0 -11.5 -3.7"),
    p("M8.5 16 a5 5 0 0 1 7 0"),
    pt(12, 20),
  ],
  "file-search": [
    p("M14 3 H6.5 a1.5 1.5 0 0 0 -1.5 1.5 V19.5 a1.5 1.5 0 0 0 1.5 1.5 H10"),
    p("M14 3 L19 8 V11"),
    p("M14 3 V8 H19"),
    c(15.5, 16, 3),
    l(17.7, 18.2, 20, 20.5),
  ],
  repeat: [
    p("M17 3 L20.5 6.5 L17 10"),
    p("M3.5 11.5 V10 a3.5 3.5 0 0 1 3.5 -3.5 H20.5"),
    p("M7 21 L3.5 17.5 L7 14"),
    p("M20.5 12.5 V14 a3.5 3.5 0 0 1 -3.5 3.5 H3.5"),
  ],
  "record-dot": [c(12, 12, 8.5), ["dot", 12, 12, 3.5]],
} satisfies Record<string, Shape[]>;

export type IconName = keyof typeof DRAWINGS;

function drawShape(shape: Shape, key: number): ReactNode {
  switch (shape[0]) {
    case "path":
      return <path key={key} d={shape[1]} />;
    case "circle":
      return <circle key={key} cx={shape[1]} cy={shape[2]} r={shape[3]} />;
    case "line":
      return <line key={key} x1={shape[1]} y1={shape[2]} x2={shape[3]} y2={shape[4]} />;
    case "rect":
      return <rect key={key} x={shape[1]} y={shape[2]} width={shape[3]} height={shape[4]} rx={shape[5] || undefined} />;
    case "dot":
      return <circle key={key} cx={shape[1]} cy={shape[2]} r={shape[3]} fill="currentColor" stroke="none" />;
  }
}

export interface IconProps extends Omit<SVGProps<SVGSVGElement>, "children"> {
  size?: number | string;
  strokeWidth?: number | string;
}

export function createIcon(name: string, drawing: ReactNode): ComponentType<IconProps> {
  const Icon = ({ size = 16, strokeWidth = 1.75, className, ...rest }: IconProps) => (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      className={["tl-icon", `tl-icon-${name}`, className].filter(Boolean).join(" ")}
      aria-hidden="true"
      {...rest}
    >
      {drawing}
    </svg>
  );
  Icon.displayName = name;
  return Icon;
}

export const IconSet = Object.fromEntries(
  Object.entries(DRAWINGS).map(([name, shapes]) => [name, createIcon(name, (shapes as Shape[]).map(drawShape))]),
) as Record<IconName, ComponentType<IconProps>>;

export const ICON_NAMES = Object.keys(DRAWINGS) as IconName[];
