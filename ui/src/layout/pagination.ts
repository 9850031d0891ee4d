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

// A block's own space: its top margin without the extra one the pass gave it, its height and its bottom margin.
export interface BlockBox {
  top: number;
  bottom: number;
  height: number;
}

export const measureBlock = (block: HTMLElement): BlockBox => {
  const style = getComputedStyle(block);
  return { top: pixels(style.marginTop) - pageBreakMargin(block), bottom: pixels(style.marginBottom), height: block.offsetHeight };
};

const blocksOf = (root: HTMLElement) => Array.from(root.children) as HTMLElement[];

// How many whole text areas of `height` the run `used` fills before its last page: counted, not
// stepped, so that a tiny or empty text area cannot stall a pass.
export function pagesPassed(used: number, height: number): number {
  if (!(height > 0)) return 0;
  return Math.max(0, Math.ceil(used / height) - 1);
}

// The extra top margin of every block the pages push to the next page, and the page count.
export function pageBreaksOf(boxes: readonly BlockBox[], contentHeight: number, breakGap: number) {
  const extras = new Map<number, number>();
  let used = 0;
  let pages = 1;
  boxes.forEach((box, index) => {
    const size = box.top + box.height + box.bottom;
    if (used > 0 && used + size > contentHeight) {
      extras.set(index, contentHeight - used + breakGap);
      used = size;
      pages++;
    } else {
      used += size;
    }
    const passed = pagesPassed(used, contentHeight);
    used -= passed * contentHeight;
    pages += passed;
  });
  return { extras, pages };
}

// Pushes each block that does not fit the rest of its page to the next page's text area with an
// extra top margin, and counts the pages. All blocks are measured (`boxes`, by default now) before
// any margin is written, and only marks that change are written: a pushed block's margin moves
// the blocks after it but changes no size.
export function assignPageBreaks(root: HTMLElement, contentHeight: number, breakGap: number, boxes?: readonly BlockBox[]): number {
  const blocks = blocksOf(root);
  const sizes = boxes ?? blocks.map(measureBlock);
  const { extras, pages } = pageBreaksOf(sizes, contentHeight, breakGap);
  blocks.forEach((block, index) => {
    const extra = extras.get(index);
    if (extra === undefined) {
      if (!block.hasAttribute(MARK)) return;
      block.style.marginTop = "";
      block.removeAttribute(MARK);
      return;
    }
    const margin = `${sizes[index].top + extra}px`;
    if (block.getAttribute(MARK) === String(extra) && block.style.marginTop === margin) return;
    block.style.marginTop = margin;
    block.setAttribute(MARK, String(extra));
  });
  return pages;
}

export interface StraddlingBlock {
  block: HTMLElement;
  // Height of the block's own box that still fits on its page.
  fit: number;
}

// The first block that crosses the end of a page and should be cut there.
export function findStraddlingBlock(root: HTMLElement, contentHeight: number, boxes?: readonly BlockBox[]): StraddlingBlock | null {
  const blocks = blocksOf(root);
  const sizes = boxes ?? blocks.map(measureBlock);
  let used = 0;
  for (let index = 0; index < blocks.length; index++) {
    const block = blocks[index];
    if (pageBreakMargin(block) > 0) used = 0;
    const box = sizes[index];
    const size = box.height + box.top + box.bottom;
    used += size;
    if (used > contentHeight) {
      const room = contentHeight - (used - size);
      const fit = Math.max(room - box.top, 0);
      if (fit > SPLIT_TOLERANCE && fit < box.height - SPLIT_TOLERANCE) return { block, fit };
      used -= pagesPassed(used, contentHeight) * contentHeight;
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
