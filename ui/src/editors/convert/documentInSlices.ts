import { DOMParser as DocumentParser, Fragment, type Node as PMNode, type ParseOptions, type Schema } from "@tiptap/pm/model";

// The editor's parser reading a long body took a few hundred milliseconds in one piece. It reads
// runs of top-level elements instead, each run cut only between two block elements: the parser
// is back at the top between them and carries nothing over, so the runs' contents side by side
// are the whole body's document. Each of these elements gives a node, so no run is empty and none
// is filled out as an empty document would be.
const RUN = 64;
const BLOCKS = new Set(["P", "H1", "H2", "H3", "H4", "H5", "H6", "UL", "OL", "PRE", "BLOCKQUOTE", "TABLE", "HR"]);

const isBlock = (node: Node | undefined) => node instanceof Element && BLOCKS.has(node.tagName);

export async function parseInSlices(body: HTMLElement, schema: Schema, parseOptions: ParseOptions, pause: () => Promise<void>, sliceMs: number): Promise<PMNode> {
  const parser = DocumentParser.fromSchema(schema);
  const nodes = body.childNodes;
  const content: PMNode[] = [];
  let sliceEnd = performance.now() + sliceMs;
  let from = 0;
  for (;;) {
    let to = Math.min(from + RUN, nodes.length);
    while (to < nodes.length && !(isBlock(nodes[to - 1]) && isBlock(nodes[to]))) to++;
    const doc = parser.parse(body, { ...parseOptions, from, to });
    content.push(...fragmentNodes(doc.content));
    if (to === nodes.length) return doc.copy(Fragment.fromArray(content));
    from = to;
    if (performance.now() > sliceEnd) {
      await pause();
      sliceEnd = performance.now() + sliceMs;
    }
  }
}

function fragmentNodes(fragment: Fragment): PMNode[] {
  const nodes: PMNode[] = [];
  fragment.forEach((node) => nodes.push(node));
  return nodes;
}
