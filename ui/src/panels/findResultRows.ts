import type { FoundMatches } from "../search/shardedCorpus";

export type ResultRow =
  | { kind: "file"; path: string; count: number }
  | { kind: "match"; file: number; index: number; result: number };

// The largest i with key(i) <= value, over keys that grow with i.
function lastAtMost(length: number, key: (i: number) => number, value: number): number {
  let low = 0;
  let high = length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (key(middle) <= value) low = middle;
    else high = middle - 1;
  }
  return low;
}

// The rows of a search's result list, each file's heading followed by its matches, found by
// number without building them all: results are numbered across files, rows count the headings too.
export class ResultRows {
  readonly count: number;
  private readonly firstResult: number[];

  constructor(readonly search: FoundMatches) {
    let results = 0;
    this.firstResult = search.files.map((file) => {
      const first = results;
      results += file.count;
      return first;
    });
    this.count = results + search.files.length;
  }

  private fileOfResult(result: number): number {
    return lastAtMost(this.firstResult.length, (f) => this.firstResult[f], result);
  }

  rowOfResult(result: number): number {
    return result + this.fileOfResult(result) + 1;
  }

  at(row: number): ResultRow {
    const f = lastAtMost(this.firstResult.length, (i) => this.firstResult[i] + i, row);
    const file = this.search.files[f];
    const heading = this.firstResult[f] + f;
    if (row === heading) return { kind: "file", path: file.path, count: file.count };
    const index = row - heading - 1;
    return { kind: "match", file: f, index, result: this.firstResult[f] + index };
  }

  result(result: number): { path: string; index: number } {
    const f = this.fileOfResult(result);
    return { path: this.search.files[f].path, index: result - this.firstResult[f] };
  }
}

// Engines cap an element's height at some millions of pixels: a longer list scrolls through one
// of this height, a scroll position standing for a row in proportion.
export const MAX_LIST_HEIGHT = 4_000_000;

export class ListScroll {
  readonly height: number;
  private readonly scaled: boolean;
  private readonly lastFirst: number;
  private readonly lastTop: number;

  constructor(
    rows: number,
    private readonly rowHeight: number,
    private readonly viewHeight: number,
  ) {
    this.height = Math.min(rows * rowHeight, MAX_LIST_HEIGHT);
    this.scaled = rows * rowHeight > MAX_LIST_HEIGHT;
    this.lastFirst = Math.max(0, rows - viewHeight / rowHeight);
    this.lastTop = Math.max(0, this.height - viewHeight);
  }

  // The row (fractional) at the top of the view at a scroll position, and back.
  firstRow(scrollTop: number): number {
    if (!this.scaled) return scrollTop / this.rowHeight;
    return this.lastTop === 0 ? 0 : (Math.min(scrollTop, this.lastTop) / this.lastTop) * this.lastFirst;
  }

  scrollTopFor(firstRow: number): number {
    if (!this.scaled) return firstRow * this.rowHeight;
    return this.lastFirst === 0 ? 0 : (firstRow / this.lastFirst) * this.lastTop;
  }

  // Where a row is drawn in the list's content while the list is scrolled to `scrollTop`.
  top(row: number, scrollTop: number): number {
    return scrollTop + (row - this.firstRow(scrollTop)) * this.rowHeight;
  }

  // The scroll position that brings a row into view by the nearest edge, or null when it is in view.
  reveal(row: number, scrollTop: number): number | null {
    const first = this.firstRow(scrollTop);
    if (row < first) return this.scrollTopFor(row);
    const shown = this.viewHeight / this.rowHeight;
    if (row + 1 > first + shown) return this.scrollTopFor(row + 1 - shown);
    return null;
  }
}
