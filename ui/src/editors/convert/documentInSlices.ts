import { Fragment, type Node as PMNode, type ParseOptions, type Schema } from "@tiptap/pm/model";
import type { NodeJson } from "./converterDocument";
import { documentParser } from "./documentParser";

// The editor's parser reading a long body took a few hundred milliseconds in one piece. It reads
// runs of top-level elements instead, each run cut only between two block elements: the parser
// is back at the top between them and carries nothing over, so the runs' contents side by side
// are the whole body's document. Each of these elements gives a node, so no run is empty and none
// is filled out as an empty document would be.
const RUN = 64;
const BLOCKS = new Set(["P", "H1", "H2", "H3", "H4", "H5", "H6", "UL", "OL", "PRE", "BLOCKQUOTE", "TABLE", "HR"]);

const isBlock = (node: Node | undefined) => node instanceof Element && BLOCKS.has(node.tagName);
const cutsAt = (nodes: NodeListOf<ChildNode>, index: number) => isBlock(nodes[index - 1]) && isBlock(nodes[index]);

// The document of a body that arrives in parts, its elements read while later parts are still
// being made: up to the last cut before the end of what has arrived, then the rest once all has.
// A part already read into the document's nodes ends the body before it, whose end is then a cut:
// such parts come only of text whose every piece is whole blocks. `pause` is awaited whenever
// reading has run for `sliceMs`. `arrived` takes each run of the document's blocks once read.
export async function parseInSlices(
  parts: AsyncIterable<HTMLElement | NodeJson[]>,
  schema: Schema,
  parseOptions: ParseOptions,
  pause: () => Promise<void>,
  sliceMs: number,
  arrived: (blocks: readonly PMNode[]) => void,
): Promise<PMNode> {
  const parser = documentParser(schema);
  let body: HTMLElement | null = null;
  const content: PMNode[] = [];
  const add = (blocks: readonly PMNode[]) => {
    for (const block of blocks) content.push(block);
    arrived(blocks);
  };
  let from = 0;
  const readTo = async (end: number) => {
    const nodes = body!.childNodes;
    let sliceEnd = performance.now() + sliceMs;
    while (from < end) {
      let to = Math.min(from + RUN, end);
      while (to < end && !cutsAt(nodes, to)) to++;
      add(parser.parse(body!, { ...parseOptions, from, to }).content.content);
      from = to;
      if (from < end && performance.now() > sliceEnd) {
        await pause();
        sliceEnd = performance.now() + sliceMs;
      }
    }
  };
  for await (const part of parts) {
    if (Array.isArray(part)) {
      if (body !== null) await readTo(body.childNodes.length);
      body = null;
      from = 0;
      add(part.map((node) => schema.nodeFromJSON(node)));
      continue;
    }
    if (body === null) body = part;
    else body.append(...Array.from(part.childNodes));
    let cut = body.childNodes.length - 1;
    while (cut > from && !cutsAt(body.childNodes, cut)) cut--;
    await readTo(cut);
  }
  if (body !== null) await readTo(body.childNodes.length);
  // A body without elements reads as the parser fills out an empty document.
  if (content.length > 0) return schema.topNodeType.create(null, Fragment.fromArray(content));
  if (body === null) throw new Error("nothing was converted");
  return parser.parse(body, parseOptions);
}
