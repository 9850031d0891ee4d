import type { CorpusSearch } from "../search/textSearch";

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

  constructor(readonly search: CorpusSearch) {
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
