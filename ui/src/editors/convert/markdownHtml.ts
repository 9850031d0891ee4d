import { Marked, type Token, type Tokens } from "marked";
import { converterDocument, type NodeJson } from "./converterDocument";
import { FENCE, ITEM, itemKind, markdownChunks, type Chunk } from "./markdownChunks";
import { compiledMaskLexer } from "./markdownLexer";

// Markdown to the converter's HTML, unsanitised. Nothing here touches a document, so it runs on
// the page and in a worker alike.

// Some of the converter's block rules use patterns that this page's script engine cannot compile
// (back-references, counted groups): it interprets them, mapping fresh memory for every try, and
// the converter tries each of them on every paragraph. Interpreting them took most of the time to
// open a long file. Each is tried here only where its pattern can match, as the converter would;
// elsewhere it is skipped (undefined: no match; false: the converter's own rule runs).
const mayMatch = (pattern: RegExp) => (src: string) => (pattern.test(src) ? false : undefined);

// A heading underlined with "=" or "-" needs its underline before the paragraph's first blank line.
const BLANK_LINE = /\n\s*\n/;
const UNDERLINE = /^ {0,3}(?:=+|-+) *$/m;

function mayBeUnderlinedHeading(src: string): boolean {
  const end = src.search(BLANK_LINE);
  return UNDERLINE.test(end < 0 ? src : src.slice(0, end));
}

// GitHub flavour, single line breaks as hard breaks.
const converter = new Marked({
  gfm: true,
  breaks: true,
  async: false,
  tokenizer: {
    lheading: (src) => (mayBeUnderlinedHeading(src) ? false : undefined),
    // What each rule's pattern starts with: a rule "---", a quote ">", a tag "<", and a table's
    // first line followed by its delimiter row.
    hr: mayMatch(/^ {0,3}[-_*]/),
    blockquote: mayMatch(/^ {0,3}>/),
    html: mayMatch(/^ {0,3}</),
    table: mayMatch(/^ *[^\n ].*\n {0,3}[|:-]/),
    // An address or a mail address, tried at every piece of a paragraph's text: its pattern was
    // tried at every place of the rest of the text, and a Markdown text of lines (a log, a poem)
    // took a minute to open.
    url: mayMatch(/^(?:(?:[hH][tT][tT][pP][sS]?|[fF][tT][pP]):\/\/|www\.|[A-Za-z0-9._+-]+@)/),
  },
  hooks: { provideLexer: compiledMaskLexer },
});

// The converter's reading of a text into tokens and its writing of them, as `converter.parse`
// does both.
const readTokens = compiledMaskLexer.call({ block: true });
const tokensOf = (chunk: string) => readTokens(chunk, converter.defaults);

export const chunkHtml = (chunk: string) => converter.parser(tokensOf(chunk));

// A chunk that continues a list starts with the list, and the chunk before ends with it.
const LIST_OPENING = /^<[uo]l(?: start="\d+")?>\n/;
const ENDS_BLANK = /\n\s*$/;

// A chunk's tokens; of one that continues a list, whether a blank line ends the chunk before.
interface Part {
  tokens: Token[];
  afterBlank: boolean;
}

const lastList = (tokens: Token[]) => tokens.filter((token) => token.type === "list").pop() as Tokens.List;

// A run of chunks written as the whole text's HTML. The parts of a list cut between them make one
// list, loose (its items' text in paragraphs) where any part is, or where a blank line comes
// before a cut, as the whole list would be.
function writtenRun(parts: Part[]): string {
  let listParts: Tokens.List[] = [];
  let loose = false;
  const listEnds = () => {
    if (loose || listParts.some((list) => list.loose)) {
      for (const list of listParts) {
        list.loose = true;
        for (const item of list.items) item.loose = true;
      }
    }
    listParts = [];
    loose = false;
  };
  parts.forEach(({ tokens, afterBlank }, index) => {
    if (index > 0) {
      listParts.push(tokens[0] as Tokens.List);
      loose ||= afterBlank;
    }
    if (index === parts.length - 1) return;
    const last = lastList(tokens);
    if (last !== listParts[listParts.length - 1]) {
      listEnds();
      listParts.push(last);
    }
  });
  listEnds();
  return parts
    .map(({ tokens }, index) => {
      let html = converter.parser(tokens);
      if (index > 0) html = html.replace(LIST_OPENING, "");
      return index < parts.length - 1 ? html.slice(0, html.lastIndexOf("</")) : html;
    })
    .join("");
}

// Whether a text's last block is a fenced code block that the text ends before closing: the
// converter closes a fence with a line of its marks and more of either, then spaces only.
function endsInOpenFence(tokens: Token[]): boolean {
  const last = tokens[tokens.length - 1];
  if (last?.type !== "code" || (last as Tokens.Code).codeBlockStyle === "indented") return false;
  const lines = last.raw.replace(/\n$/, "").split("\n");
  const mark = FENCE.exec(lines[0])?.[1] ?? "";
  return lines.length < 2 || !new RegExp(`^ {0,3}${mark}[~\`]* *$`).test(lines[lines.length - 1]);
}

// Whether the converter reads a chunk (its `tokens`) as ending in an item at the margin of the
// list whose item begins `next`, as the chunker took it to (`continuesList`). It can read that
// item's line otherwise: it takes the marker off a lazy line of a quote, leaving a paragraph, or an
// item of another list if one follows the marker. `next` itself it always reads as beginning with
// the item: the chunker cuts before no thematic break.
function endsInListOf(tokens: Token[], next: string): boolean {
  // Blank lines after the item come as a token of their own.
  const last = tokens[tokens.length - (tokens[tokens.length - 1]?.type === "space" ? 2 : 1)];
  if (last?.type !== "list") return false;
  const { items } = last as Tokens.List;
  return itemKind(ITEM.exec(items[items.length - 1].raw)) === itemKind(ITEM.exec(next));
}

// The chunks with their tokens. The chunker follows fences and lists more loosely than the
// converter, so a cut can land inside a fenced code block (after a line such as "```a`b", or one
// in raw markup), or inside a list where the converter reads none; the chunk before it is then
// read again joined to the next. A chunk is held until the next shows which.
type ReadChunk = Chunk & { tokens: Token[] };

const read = (chunk: Chunk): ReadChunk => ({ ...chunk, tokens: tokensOf(chunk.text) });

function* readChunks(markdown: string, size?: number): Generator<ReadChunk> {
  let held: ReadChunk | undefined;
  for (const chunk of markdownChunks(markdown, size)) {
    if (held && (endsInOpenFence(held.tokens) || (chunk.continuesList && !endsInListOf(held.tokens, chunk.text)))) {
      held = read({ text: `${held.text}\n${chunk.text}`, continuesList: held.continuesList });
    } else {
      if (held) yield held;
      held = read(chunk);
    }
  }
  if (held) yield held;
}

// The text's HTML in runs of whole blocks: one for each chunk, or for chunks that make one list
// (`markdownChunks`), written as the whole text's. A run is held until the next chunk shows
// that it does not go on.
export function* htmlRuns(markdown: string, size?: number): Generator<string> {
  const parts: Part[] = [];
  let before = "";
  for (const { text, continuesList, tokens } of readChunks(markdown, size)) {
    if (!continuesList && parts.length > 0) yield writtenRun(parts.splice(0));
    parts.push({ tokens, afterBlank: continuesList && ENDS_BLANK.test(before) });
    before = text;
  }
  if (parts.length > 0) yield writtenRun(parts);
}

// A piece of a converted text: its HTML, or the editor's document of it where that could be
// read here (`converterDocument`).
export type ConvertedPiece = { html: string } | { nodes: NodeJson[] };

// A long text converted in pieces of whole runs (`htmlRuns`), a piece once about `sliceMs` of
// converting has run. With `read` (text without raw markup, whose runs are whole blocks) each run
// comes as the editor's document where it can, so a piece ends where runs read and runs left as
// HTML meet.
export function* markdownPieces(markdown: string, sliceMs: number, read: boolean): Generator<ConvertedPiece> {
  const html: string[] = [];
  const nodes: NodeJson[] = [];
  function* pending(): Generator<ConvertedPiece> {
    if (html.length > 0) yield { html: html.splice(0).join("") };
    if (nodes.length > 0) yield { nodes: nodes.splice(0) };
  }
  let sliceEnd = performance.now() + sliceMs;
  for (const runMarkup of htmlRuns(markdown)) {
    const runNodes = read ? converterDocument(runMarkup) : null;
    if (runNodes ? html.length > 0 : nodes.length > 0) yield* pending();
    if (runNodes === null) {
      html.push(runMarkup);
    } else {
      // One run can be a whole long text (one that defines link references) or list: not spread.
      for (const node of runNodes) nodes.push(node);
    }
    if (performance.now() < sliceEnd) continue;
    yield* pending();
    sliceEnd = performance.now() + sliceMs;
  }
  yield* pending();
}

// The worker posts a document as JSON text: the page parses that faster than it takes the
// objects themselves from the message.
export type WorkerReply = { html: string } | { json: string } | { done: true } | { error: string };
export interface WorkerRequest {
  id: number;
  markdown: string;
  sliceMs: number;
  read: boolean;
}

// One worker converts every long text, one after another: the converter's compiled code stays
// warm in it from one opening to the next. Left idle it ends, giving back its memory.
const IDLE_MS = 5000;
let worker: Worker | null = null;
let idleTimer: ReturnType<typeof setTimeout> | undefined;
let lastId = 0;
const waiting = new Map<number, (reply: WorkerReply) => void>();

function stopWorker() {
  clearTimeout(idleTimer);
  worker?.terminate();
  worker = null;
}

// Called whenever a conversion ends or is left.
function ended(id: number) {
  waiting.delete(id);
  if (waiting.size > 0) return;
  clearTimeout(idleTimer);
  idleTimer = setTimeout(stopWorker, IDLE_MS);
}

function converterWorker(): Worker {
  clearTimeout(idleTimer);
  if (worker) return worker;
  const started = new Worker(new URL("./markdownWorker.ts", import.meta.url), { type: "module" });
  started.onmessage = ({ data }: MessageEvent<WorkerReply & { id: number }>) => waiting.get(data.id)?.(data);
  started.onerror = (event) => {
    stopWorker();
    for (const arrived of [...waiting.values()]) arrived({ error: event.message || "the converter stopped" });
  };
  return (worker = started);
}

// The same pieces converted in the worker, which leaves the page's thread to read each piece
// while the next one is converted; on this thread, as they are asked for, where the page has no
// workers. A conversion left unread runs on in the worker, unread: ending the worker for it would
// leave the next opening to start a new one, which takes longer.
export function convertedPieces(markdown: string, sliceMs: number, read: boolean): AsyncIterable<ConvertedPiece> {
  if (typeof Worker === "undefined") return (async function* () {
    yield* markdownPieces(markdown, sliceMs, read);
  })();
  const id = ++lastId;
  const replies: WorkerReply[] = [];
  let wake = () => undefined as void;
  waiting.set(id, (reply) => {
    // Once the conversion has ended its replies are all here, whether or not anyone reads them.
    if ("done" in reply || "error" in reply) ended(id);
    replies.push(reply);
    wake();
  });
  converterWorker().postMessage({ id, markdown, sliceMs, read } satisfies WorkerRequest);
  return (async function* () {
    try {
      for (;;) {
        while (replies.length === 0) await new Promise<void>((resolve) => (wake = resolve));
        const reply = replies.shift()!;
        if ("error" in reply) throw new Error(reply.error);
        if ("done" in reply) return;
        yield "json" in reply ? { nodes: JSON.parse(reply.json) as NodeJson[] } : reply;
      }
    } finally {
      if (waiting.has(id)) ended(id);
    }
  })();
}
