import type { Node as PMNode } from "@tiptap/pm/model";

// The top-level blocks of a document still being read, as they arrive: showing them can start on
// the first while the rest is read, instead of after all of it.
export class ArrivingBlocks {
  readonly blocks: PMNode[] = [];
  private ended = false;
  private failure: { error: unknown } | null = null;
  // Settles when anything comes next, for all that wait for it.
  private next: { arrived: Promise<void>; wake: () => void } | null = null;

  // A document read already, all of it arrived.
  static of(doc: PMNode): ArrivingBlocks {
    const arriving = new ArrivingBlocks();
    arriving.end(doc);
    return arriving;
  }

  // All of the document has arrived.
  get whole() {
    return this.ended;
  }

  add(blocks: readonly PMNode[]) {
    for (const block of blocks) this.blocks.push(block);
    this.woken();
  }

  // The whole document once read: what of it had not arrived (all of a document read in one
  // piece, or the one an empty text is filled out to) arrives with it.
  end(doc: PMNode) {
    this.add(doc.content.content.slice(this.blocks.length));
    this.ended = true;
    this.woken();
  }

  fail(error: unknown) {
    this.failure = { error };
    this.woken();
  }

  // Settles on the next arrival, the end or the failure, whichever comes first.
  arrival(): Promise<void> {
    if (this.failure) return Promise.reject(this.failure.error);
    if (this.ended) return Promise.resolve();
    if (!this.next) {
      let wake = () => undefined as void;
      const arrived = new Promise<void>((resolve) => (wake = resolve));
      this.next = { arrived, wake };
    }
    return this.next.arrived.then(() => {
      if (this.failure) throw this.failure.error;
    });
  }

  private woken() {
    const next = this.next;
    this.next = null;
    next?.wake();
  }
}
