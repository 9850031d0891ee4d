import { Extension, commands as coreCommands, getNodeType } from "@tiptap/core";
import { Fragment, type Attrs, type ContentMatch, type Node as PMNode, type NodeType, type Schema } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { Step, StepMap, StepResult, type Mappable } from "@tiptap/pm/transform";

// Aligning, a heading or plain text over a selection go in one step for all the blocks they change,
// where the editor's commands made one step a block. Each step of a change rebuilds and checks the
// document's top-level blocks, and each block's step was mapped through all before it: centring a
// 256 KiB document held the window a second beside the view's own work, its undo as long.

// A textblock's new type and attributes; its text and marks stay.
interface Markup {
  pos: number;
  size: number;
  type: NodeType;
  attrs: Attrs;
}

// `doc` with the node at each block's place given by `f`, in one walk. Throws a RangeError where
// a block is not a textblock of its size or the content would not be valid.
function withBlocks(doc: PMNode, blocks: readonly Markup[], f: (node: PMNode, block: Markup) => PMNode): PMNode {
  let next = 0;
  const walk = (parent: PMNode, start: number): Fragment => {
    const children: PMNode[] = [];
    let pos = start;
    parent.forEach((child) => {
      const end = pos + child.nodeSize;
      const block = blocks[next];
      if (!block || block.pos >= end) children.push(child);
      else if (block.pos < pos) throw new RangeError(`No block starts at ${block.pos}`);
      else if (block.pos > pos) children.push(child.copy(walk(child, pos + 1)));
      else {
        if (!child.isTextblock || child.nodeSize !== block.size) throw new RangeError(`No textblock of size ${block.size} at ${pos}`);
        children.push(f(child, block));
        next++;
      }
      pos = end;
    });
    const content = Fragment.fromArray(children);
    if (!parent.type.validContent(content)) throw new RangeError(`Invalid content for ${parent.type.name}`);
    return content;
  };
  const content = walk(doc, 0);
  if (next < blocks.length) throw new RangeError(`No block starts at ${blocks[next].pos}`);
  return doc.copy(content);
}

// Blocks in the order of the document, none inside another.
export class BlockMarkupStep extends Step {
  // Asked for by every plugin that looks at the change.
  private stepMap?: StepMap;

  constructor(readonly blocks: readonly Markup[]) {
    super();
  }

  apply(doc: PMNode) {
    try {
      return StepResult.ok(withBlocks(doc, this.blocks, (node, block) => block.type.createChecked(block.attrs, node.content, node.marks)));
    } catch (error) {
      if (error instanceof RangeError) return StepResult.fail(error.message);
      throw error;
    }
  }

  // Each block's start and end token replaced, as a step changing one block's markup maps them.
  getMap() {
    this.stepMap ??= new StepMap(this.blocks.flatMap(({ pos, size }) => [pos, 1, 1, pos + size - 1, 1, 1]));
    return this.stepMap;
  }

  invert(doc: PMNode) {
    const old: Markup[] = [];
    withBlocks(doc, this.blocks, (node, block) => {
      old.push({ ...block, type: node.type, attrs: node.attrs });
      return node;
    });
    return new BlockMarkupStep(old);
  }

  map(mapping: Mappable) {
    const blocks = this.blocks.flatMap((block) => {
      const from = mapping.mapResult(block.pos, 1);
      const to = mapping.mapResult(block.pos + block.size, -1);
      return (from.deletedAcross && to.deletedAcross) || to.pos - from.pos < 2 ? [] : [{ ...block, pos: from.pos, size: to.pos - from.pos }];
    });
    return blocks.length ? new BlockMarkupStep(blocks) : null;
  }

  toJSON() {
    return { stepType: "blockMarkup", blocks: this.blocks.map(({ pos, size, type, attrs }) => ({ pos, size, type: type.name, attrs })) };
  }

  static fromJSON(schema: Schema, json: { blocks: { pos: number; size: number; type: string; attrs: Attrs }[] }) {
    return new BlockMarkupStep(json.blocks.map((block) => ({ ...block, type: schema.nodes[block.type] })));
  }
}
Step.jsonID("blockMarkup", BlockMarkupStep);

const inOneStep = (tr: Transaction, blocks: Markup[]) => blocks.length > 0 && !tr.maybeStep(new BlockMarkupStep(blocks.sort((a, b) => a.pos - b.pos))).failed;

// The textblocks of `type` the editor's command changes: all a range touches.
function withAttributes(tr: Transaction, type: NodeType, attributes: Attrs): Markup[] {
  const blocks: Markup[] = [];
  for (const { $from, $to } of tr.selection.ranges) {
    tr.doc.nodesBetween($from.pos, $to.pos, (node, pos) => {
      if (node.type === type) blocks.push({ pos, size: node.nodeSize, type, attrs: { ...node.attrs, ...attributes } });
    });
  }
  return blocks;
}

// Whether `parent` may hold a `type` in place of its child at `index`. The parent's content is
// matched once for all its children: matched anew for each, a document of thousands of blocks was
// matched thousands of times. Where the child's type leaves the match as it was, the rest of the
// parent still matches.
function takesInPlace(matches: Map<PMNode, (ContentMatch | null)[]>, parent: PMNode, index: number, type: NodeType): boolean {
  let after = matches.get(parent);
  if (!after) {
    after = [parent.type.contentMatch];
    parent.forEach((child, _offset, at) => after!.push(after![at]?.matchType(child.type) ?? null));
    matches.set(parent, after);
  }
  const start = after[index]?.matchType(type);
  return start ? start === after[index + 1] || parent.canReplaceWith(index, index + 1, type) : false;
}

// The textblocks the editor's command turns into `type`, or null where it would change more of a
// block than its markup (marks or line breaks the type does not take).
function ofType(tr: Transaction, type: NodeType, attrs: Attrs): Markup[] | null {
  const blocks: Markup[] = [];
  const matches = new Map<PMNode, (ContentMatch | null)[]>();
  let plain = true;
  for (const { $from, $to } of tr.selection.ranges) {
    tr.doc.nodesBetween($from.pos, $to.pos, (node, pos, parent, index) => {
      if (!plain || !node.isTextblock || node.hasMarkup(type, attrs)) return;
      if (!takesInPlace(matches, parent!, index, type)) return false;
      plain = type.validContent(node.content) && (type.whitespace === "pre" || !/[\r\n]/.test(node.textContent));
      blocks.push({ pos, size: node.nodeSize, type, attrs });
      return false;
    });
  }
  return plain ? blocks : null;
}

// Listed after the editor's own commands, whose updateAttributes and setNode it stands in for over
// a selection; at a caret, for marks and where a block changes more than its markup, the editor's
// commands are used.
export const BlockMarkup = Extension.create({
  name: "blockMarkup",

  addCommands() {
    return {
      updateAttributes:
        (typeOrName, attributes = {}) =>
        (props) => {
          const { tr, dispatch, state } = props;
          const type = state.schema.nodes[typeof typeOrName === "string" ? typeOrName : typeOrName.name];
          if (!dispatch || !type?.isTextblock || tr.selection.empty || !inOneStep(tr, withAttributes(tr, type, attributes))) {
            return coreCommands.updateAttributes(typeOrName, attributes)(props);
          }
          return true;
        },
      setNode:
        (typeOrName, attributes = {}) =>
        (props) => {
          const { tr, dispatch, state } = props;
          const type = getNodeType(typeOrName, state.schema);
          const { $anchor, $head } = state.selection;
          const attrs = { ...($anchor.sameParent($head) ? $anchor.parent.attrs : undefined), ...attributes };
          const blocks = dispatch && type.isTextblock && !tr.selection.empty ? ofType(tr, type, attrs) : null;
          if (!blocks || !inOneStep(tr, blocks)) return coreCommands.setNode(typeOrName, attributes)(props);
          tr.scrollIntoView();
          return true;
        },
    };
  },
});
