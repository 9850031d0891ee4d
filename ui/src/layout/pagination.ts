// Measuring passes of document layout over the editable view's top-level block elements.

export const SPLIT_TOLERANCE = 4;
const MARK = "data-pb-margin";

const pixels = (value: string) => {
  const number = parseFloat(value);
  return Number.isFinite(number) ? number : 0;
};

export const pageBreakMargin = (block: HTMLElement) => pixels(block.getAttribute(MARK) ?? "");

export function clearPageBreakMarks(root: HTMLElement) {
  for (const block of Array.from(root.children) as HTMLElement[]) {
    if (!block.hasAttribute(MARK)) continue;
    block.style.marginTop = "";
    block.removeAttribute(MARK);
  }
}

interface BlockBox {
  top: number;
  bottom: number;
  height: number;
}

const boxOf = (block: HTMLElement): BlockBox => {
  const style = getComputedStyle(block);
  return { top: pixels(style.marginTop), bottom: pixels(style.marginBottom), height: block.offsetHeight };
};

// Pushes each block that does not fit the rest of its page to the next page's text area with an
// extra top margin, and counts the pages. All blocks are measured in one layout before any
// margin is written: a pushed block's margin moves the blocks after it but changes no size.
export function assignPageBreaks(root: HTMLElement, contentHeight: number, breakGap: number): number {
  clearPageBreakMarks(root);
  const blocks = Array.from(root.children) as HTMLElement[];
  const boxes = blocks.map(boxOf);
  const pushes: [HTMLElement, number, number][] = [];
  let used = 0;
  let pages = 1;
  boxes.forEach((box, index) => {
    const size = box.top + box.height + box.bottom;
    if (used > 0 && used + size > contentHeight) {
      const extra = contentHeight - used + breakGap;
      pushes.push([blocks[index], box.top, extra]);
      used = size;
      pages++;
    } else {
      used += size;
    }
    while (used > contentHeight) {
      used -= contentHeight;
      pages++;
    }
  });
  for (const [block, top, extra] of pushes) {
    block.style.marginTop = `${top + extra}px`;
    block.setAttribute(MARK, String(extra));
  }
  return pages;
}

export interface StraddlingBlock {
  block: HTMLElement;
  // Height of the block's own box that still fits on its page.
  fit: number;
}

// The first block that crosses the end of a page and should be cut there.
export function findStraddlingBlock(root: HTMLElement, contentHeight: number): StraddlingBlock | null {
  let used = 0;
  for (const block of Array.from(root.children) as HTMLElement[]) {
    const extra = pageBreakMargin(block);
    if (extra > 0) used = 0;
    const box = boxOf(block);
    const top = box.top - extra;
    const size = box.height + top + box.bottom;
    used += size;
    if (used > contentHeight) {
      const room = contentHeight - (used - size);
      const fit = Math.max(room - top, 0);
      if (fit > SPLIT_TOLERANCE && fit < box.height - SPLIT_TOLERANCE) return { block, fit };
      while (used > contentHeight) used -= contentHeight;
    }
  }
  return null;
}

export interface Box {
  top: number;
  bottom: number;
}

// The position where the line that crosses `y` starts, searched in [from, to) by halving; null
// when there is none strictly inside the range. `measure` gives a position's box or null.
export function lineStartBelow(from: number, to: number, y: number, measure: (pos: number) => Box | null): number | null {
  const endsBelow = (pos: number) => {
    const box = measure(pos);
    return box !== null && box.bottom > y;
  };
  let low = from;
  let high = to;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (endsBelow(middle)) high = middle;
    else low = middle + 1;
  }
  const first = low;
  if (!(from < first && first < to)) return null;
  const firstBox = measure(first);
  if (firstBox === null) return null;
  for (let pos = first - 1; pos > from; pos--) {
    const box = measure(pos);
    if (box === null) return first;
    if (box.top < firstBox.top) {
      const split = pos + 1;
      return from < split && split < to ? split : null;
    }
  }
  return from + 1 < to ? from + 1 : null;
}
