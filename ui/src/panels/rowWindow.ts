import { useCallback, useLayoutEffect, useRef, useState, type RefObject, type UIEvent } from "react";

// A list up to this long draws every row. A longer one draws the rows in view and MARGIN_ROWS on
// each side, with empty space of the rows' height standing for the others: thousands of rows took
// the engine hundreds of milliseconds to style and lay out each time a tab with them was shown.
export const WHOLE_UP_TO = 200;
export const MARGIN_ROWS = 20;
// The height of a row until one is measured; it is what the outline's rows measure here.
export const ROW_ESTIMATE = 31;

export interface RowRange {
  // The rows drawn, first to last - 1.
  first: number;
  last: number;
}

// The rows of a list of `count` equal rows that meet the view, with `margin` rows on each side.
export function rowsInView(count: number, rowHeight: number, scrollTop: number, viewHeight: number, margin: number): RowRange {
  const last = Math.min(count, Math.ceil((scrollTop + viewHeight) / rowHeight) + margin);
  const first = Math.min(last, Math.max(0, Math.floor(scrollTop / rowHeight) - margin));
  return { first, last };
}

export interface RowWindow extends RowRange {
  // The space standing for the rows before and after those drawn.
  before: number;
  after: number;
  listRef: RefObject<HTMLDivElement | null>;
  // For the first row drawn: its height is every row's.
  rowRef(row: HTMLElement | null): void;
  onScroll(event: UIEvent<HTMLElement>): void;
}

// Which of `count` rows of equal height a scrolled list draws. Sizes come from resize observers,
// so nothing is measured while the page is laid out anew.
export function useRowWindow(count: number): RowWindow {
  const [scrollTop, setScrollTop] = useState(0);
  const [viewHeight, setViewHeight] = useState(() => (typeof window === "undefined" ? 0 : window.innerHeight));
  const [rowHeight, setRowHeight] = useState(ROW_ESTIMATE);
  const listRef = useRef<HTMLDivElement>(null);
  const rowObserver = useRef<ResizeObserver | null>(null);

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => setViewHeight(entry.contentRect.height));
    observer.observe(list);
    return () => observer.disconnect();
  }, []);

  const rowRef = useCallback((row: HTMLElement | null) => {
    rowObserver.current?.disconnect();
    if (!row || typeof ResizeObserver === "undefined") return;
    rowObserver.current = new ResizeObserver(([entry]) => {
      const height = entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height;
      if (height > 0) setRowHeight(height);
    });
    rowObserver.current.observe(row);
  }, []);

  const onScroll = useCallback((event: UIEvent<HTMLElement>) => setScrollTop(event.currentTarget.scrollTop), []);

  const { first, last } = count <= WHOLE_UP_TO ? { first: 0, last: count } : rowsInView(count, rowHeight, scrollTop, viewHeight, MARGIN_ROWS);
  return { first, last, before: first * rowHeight, after: (count - last) * rowHeight, listRef, rowRef, onScroll };
}
