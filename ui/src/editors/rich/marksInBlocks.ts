import { Fragment, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { AddMarkStep, RemoveMarkStep, Step, StepMap, StepResult, type Mappable } from "@tiptap/pm/transform";

// Marks added and taken off over ranges, one after the other, as one step applied a textblock at
// a time in one walk of the document. As steps of their own, each rebuilt the document's top-level
// blocks, and so did each piece of their undo, which the editor makes a step for each piece of
// text: undoing a colour over a 1 MiB document took 7 s.

type MarkStep = AddMarkStep | RemoveMarkStep;

const shifted = (step: MarkStep, from: number, to: number, by: number): MarkStep =>
  step instanceof AddMarkStep ? new AddMarkStep(from + by, to + by, step.mark) : new RemoveMarkStep(from + by, to + by, step.mark);

// The mark steps a mark step's inverse is made of: one, or a set of them.
const markSteps = (step: Step): MarkStep[] => (step instanceof AddMarkStep || step instanceof RemoveMarkStep ? [step] : (step as unknown as { steps: MarkStep[] }).steps);

const applied = (node: PMNode, step: Step) => {
  const result = step.apply(node);
  if (!result.doc) throw new RangeError(result.failed ?? "A mark step failed");
  return result.doc;
};

// `doc` with each textblock that a step reaches given by `f`, which gets the parts of the steps
// inside the block, in the steps' order and the block's own positions. Marks are on inline nodes
// only, all of them in textblocks: a step's part in each block does in it what the whole step does.
function byBlock(doc: PMNode, steps: readonly MarkStep[], f: (block: PMNode, start: number, parts: MarkStep[]) => PMNode): PMNode {
  const order = steps.map((step, index) => ({ step, index })).sort((a, b) => a.step.from - b.step.from);
  let next = 0;
  let reaching: typeof order = [];
  const walk = (parent: PMNode, start: number): Fragment => {
    const children: PMNode[] = [];
    let pos = start;
    parent.forEach((child) => {
      const end = pos + child.nodeSize;
      while (next < order.length && order[next].step.from < end) reaching.push(order[next++]);
      reaching = reaching.filter(({ step }) => step.to > pos);
      if (reaching.length === 0 || child.isLeaf) children.push(child);
      else if (!child.isTextblock) children.push(child.copy(walk(child, pos + 1)));
      else {
        const [from, to] = [pos + 1, end - 1];
        const parts = reaching
          .filter(({ step }) => step.from < to && step.to > from)
          .sort((a, b) => a.index - b.index)
          .map(({ step }) => shifted(step, Math.max(step.from, from), Math.min(step.to, to), -from));
        children.push(parts.length ? f(child, from, parts) : child);
      }
      pos = end;
    });
    return Fragment.fromArray(children);
  };
  return doc.copy(walk(doc, 0));
}

export class BlockMarksStep extends Step {
  constructor(readonly steps: readonly MarkStep[]) {
    super();
  }

  apply(doc: PMNode) {
    try {
      return StepResult.ok(byBlock(doc, this.steps, (block, _start, parts) => parts.reduce(applied, block)));
    } catch (error) {
      if (error instanceof RangeError) return StepResult.fail(error.message);
      throw error;
    }
  }

  getMap() {
    return StepMap.empty;
  }

  // In each block, the inverse of each part against the block as the parts before it left it,
  // the last part's first.
  invert(doc: PMNode) {
    const inverses: MarkStep[] = [];
    byBlock(doc, this.steps, (block, start, parts) => {
      const own: MarkStep[][] = [];
      parts.reduce((node, part) => {
        own.push(markSteps(part.invert(node)).map((inverse) => shifted(inverse, inverse.from, inverse.to, start)));
        return applied(node, part);
      }, block);
      inverses.push(...own.reverse().flat());
      return block;
    });
    return new BlockMarksStep(inverses);
  }

  map(mapping: Mappable) {
    const steps = this.steps.flatMap((step) => (step.map(mapping) as MarkStep | null) ?? []);
    return steps.length ? new BlockMarksStep(steps) : null;
  }

  toJSON() {
    return { stepType: "blockMarks", steps: this.steps.map((step) => step.toJSON()) };
  }

  static fromJSON(schema: Schema, json: { steps: unknown[] }) {
    return new BlockMarksStep(json.steps.map((step) => Step.fromJSON(schema, step) as MarkStep));
  }
}
Step.jsonID("blockMarks", BlockMarksStep);
