import type { FoundFile } from "./corpusSearch";
import { corpusShard, type ShardReply, type ShardRequest } from "./corpusShard";
import { haystackOf, hitStarts, lineStartsOf, matchAt, needleOf, type FindMatch, type SearchItem, type SearchOptions } from "./textSearch";

export interface ShardPort {
  post(request: ShardRequest): void;
  close(): void;
}

export type OpenShard = (onReply: (answer: ShardReply) => void) => ShardPort;

// A search's files with matches, in the corpus's order; the matches of a file are found when
// its rows are drawn.
export class FoundMatches {
  readonly needle: string;
  private readonly drawn = new Map<number, { starts: number[]; lines: number[] }>();

  constructor(
    private readonly items: readonly SearchItem[],
    readonly query: string,
    readonly options: SearchOptions,
    readonly files: readonly FoundFile[],
    readonly total: number,
  ) {
    this.needle = needleOf(query, options);
  }

  // Match `index` of the `file`-th file with matches.
  match(file: number, index: number): FindMatch {
    const { item } = this.files[file];
    const text = this.items[item].content;
    let found = this.drawn.get(item);
    if (!found) {
      found = { starts: hitStarts(text, haystackOf(text, this.options), this.needle, this.options.wholeWord), lines: lineStartsOf(text) };
      this.drawn.set(item, found);
    }
    return matchAt(text, found.lines, found.starts[index], this.needle.length, index);
  }
}

interface Waiting {
  query: string;
  options: SearchOptions;
  items: number;
  replies: ShardReply[];
  answered: number;
  resolve(search: FoundMatches): void;
}

// Texts searched in parts side by side, each in a worker of its own: a look through every text,
// as a new first letter needs, takes a fraction of the time. The texts are dealt in turn, so
// text n is text floor(n / parts) of part n % parts. Searches are answered in the order asked.
export class ShardedCorpus {
  readonly items: SearchItem[] = [];
  private readonly shards: ShardPort[];
  private unsent: SearchItem[][];
  private readonly waiting = new Map<number, Waiting>();
  private searches = 0;
  private sending = false;

  constructor(parts: number, open: OpenShard) {
    this.shards = Array.from({ length: parts }, (_, part) => open((answer) => this.answered(part, answer)));
    this.unsent = this.shards.map(() => []);
  }

  add(item: SearchItem): void {
    this.unsent[this.items.length % this.shards.length].push(item);
    this.items.push(item);
    // Texts come in runs: each part gets a run in one message.
    if (!this.sending) {
      this.sending = true;
      queueMicrotask(() => this.send());
    }
  }

  // The query in the box while the texts come in: each part counts it ahead as they arrive.
  typed(query: string, options: SearchOptions): void {
    this.send();
    for (const shard of this.shards) shard.post({ kind: "typed", query, options });
  }

  // The search over every text added so far.
  search(query: string, options: SearchOptions): Promise<FoundMatches> {
    this.send();
    const id = ++this.searches;
    return new Promise((resolve) => {
      this.waiting.set(id, { query, options, items: this.items.length, replies: [], answered: 0, resolve });
      for (const shard of this.shards) shard.post({ kind: "search", id, query, options });
    });
  }

  close(): void {
    this.waiting.clear();
    for (const shard of this.shards) shard.close();
  }

  private send(): void {
    this.sending = false;
    this.unsent.forEach((items, part) => {
      if (items.length > 0) this.shards[part].post({ kind: "add", items });
    });
    this.unsent = this.shards.map(() => []);
  }

  private answered(part: number, answer: ShardReply): void {
    const waiting = this.waiting.get(answer.id);
    if (!waiting) return;
    waiting.replies[part] = answer;
    if (++waiting.answered < this.shards.length) return;
    this.waiting.delete(answer.id);
    const parts = this.shards.length;
    const counts = new Int32Array(waiting.items);
    waiting.replies.forEach(({ items, counts: found }, at) => {
      for (let k = 0; k < items.length; k++) counts[items[k] * parts + at] = found[k];
    });
    const files: FoundFile[] = [];
    let total = 0;
    for (let item = 0; item < counts.length; item++) {
      if (counts[item] === 0) continue;
      files.push({ item, path: this.items[item].path, count: counts[item] });
      total += counts[item];
    }
    waiting.resolve(new FoundMatches(this.items, waiting.query, waiting.options, files, total));
  }
}

// A part searched on this thread, answering as a worker would: later, in order.
export function localShard(onReply: (answer: ShardReply) => void): ShardPort {
  let open = true;
  const later = (task: () => void) => setTimeout(() => open && task());
  const handle = corpusShard(onReply, later);
  return { post: (request) => later(() => handle(request)), close: () => (open = false) };
}

export function workerShard(onReply: (answer: ShardReply) => void): ShardPort {
  if (typeof Worker === "undefined") return localShard(onReply);
  const worker = new Worker(new URL("./searchWorker.ts", import.meta.url), { type: "module" });
  worker.onmessage = (event: MessageEvent<ShardReply>) => onReply(event.data);
  return { post: (request) => worker.postMessage(request), close: () => worker.terminate() };
}

// One core is left to the page itself. With four parts a fresh look already takes less than
// drawing its answer, and each worker more costs memory of its own.
export const searchParts = () => Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
