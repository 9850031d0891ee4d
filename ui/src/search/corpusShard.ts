import { SearchCorpus } from "./corpusSearch";
import { DEFAULT_SEARCH_OPTIONS, type SearchItem, type SearchOptions } from "./textSearch";

// What a part of the corpus is asked, in order: texts to add, the query in the box while they
// come in, and searches over every text added so far.
export type ShardRequest =
  | { kind: "add"; items: SearchItem[] }
  | { kind: "typed"; query: string; options: SearchOptions }
  | { kind: "search"; id: number; query: string; options: SearchOptions };

// A search's texts with matches, by their number in the part, and how many each has.
export interface ShardReply {
  id: number;
  items: Int32Array;
  counts: Int32Array;
}

// At most this many texts are counted for each text that comes in.
const COUNT_AHEAD = 16;
// Texts whose hits are gathered per slice after a search: a few milliseconds each, so that a
// search asked meanwhile waits little.
const GATHER_TEXTS = 100;

// One part of the corpus, answering requests one by one; `later` runs a slice of gathering after
// the requests already waiting.
export function corpusShard(reply: (answer: ShardReply) => void, later: (task: () => void) => void): (request: ShardRequest) => void {
  const corpus = new SearchCorpus();
  let typed: { query: string; options: SearchOptions } = { query: "", options: DEFAULT_SEARCH_OPTIONS };
  let searches = 0;
  return (request) => {
    if (request.kind === "typed") {
      typed = request;
      return;
    }
    if (request.kind === "add") {
      // Each text is counted as it comes in, so the count is ready with the last one.
      for (const item of request.items) {
        corpus.add(item);
        corpus.countAhead(typed.query, typed.options, COUNT_AHEAD);
      }
      return;
    }
    const { files } = corpus.search(request.query, request.options);
    const items = Int32Array.from(files, (file) => file.item);
    const counts = Int32Array.from(files, (file) => file.count);
    reply({ id: request.id, items, counts });
    // A single letter was only counted: its hits are gathered for the letter typed next.
    const search = ++searches;
    const gather = () => {
      if (search === searches && corpus.gatherAhead(GATHER_TEXTS)) later(gather);
    };
    later(gather);
  };
}
