import type { Node as PMNode } from "@tiptap/pm/model";
import { blocksToMarkdown } from "./markdown";

// Children converted in one run of the converter, whose own cost is then shared; a slice of
// converting ahead runs past its time by at most one run.
export const CHILDREN_A_RUN = 16;

// What the children of a block that is long however it is written (a list's items, a table's
// rows, a quote's blocks) were converted to, each kept by its node: an edit leaves the children it
// did not touch the same nodes, so only those it changed are converted again, a run at a time.
export class ConvertedChildren<Form> {
  private known = new WeakMap<PMNode, Form>();
  // The block whose converting ran out of time, with its children's forms so far, to go on with.
  private unfinished: { block: PMNode; forms: Form[] } | null = null;

  // The form of each child of `block`: the one kept for it where it `fits` the child's place, else
  // what `convert` gives for a run of places. Null once the time `end` (of `performance.now()`)
  // has passed with children left to convert, which a later call goes on with.
  forms(block: PMNode, end: number, fits: (form: Form, index: number) => boolean, convert: (places: readonly number[]) => Form[]): Form[] | null {
    const forms = this.unfinished?.block === block ? this.unfinished.forms : [];
    this.unfinished = null;
    let places: number[] = [];
    const convertPlaces = () => {
      convert(places).forEach((form, at) => {
        this.known.set(block.child(places[at]), form);
        forms[places[at]] = form;
      });
      places = [];
    };
    for (let index = forms.length; index < block.childCount; index++) {
      const known = this.known.get(block.child(index));
      if (known !== undefined && fits(known, index)) {
        forms[index] = known;
        continue;
      }
      places.push(index);
      if (places.length === CHILDREN_A_RUN) {
        convertPlaces();
        if (performance.now() > end) {
          this.unfinished = { block, forms };
          return null;
        }
      }
    }
    if (places.length > 0) convertPlaces();
    return forms;
  }
}

// A block's children that the converter writes as it writes blocks at the top (a quote's blocks,
// a long list item's), each converted alone at the top, a run at a time.
export class ChildBlocks {
  private pieces = new ConvertedChildren<string>();

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {}

  // Each child's Markdown with its edge line feeds; null once the time `end` has passed with
  // children left to convert, which a later call goes on with.
  markdown(block: PMNode, end: number): string[] | null {
    return this.pieces.forms(
      block,
      end,
      () => true,
      (places) => blocksToMarkdown(places.length, (at) => this.element(block.child(places[at]))),
    );
  }
}
