import type { EditorHandle } from "./editors";

// The editors' handles by tab id. Whoever follows the active editor hears when handles come
// and go; changes in one run of effects (an editor leaving and coming back) are told once.
export class EditorHandles extends Map<string, EditorHandle> {
  private listeners = new Set<() => void>();
  private slots = new Map<string, (handle: EditorHandle | null) => void>();
  private telling = false;

  override set(id: string, handle: EditorHandle): this {
    super.set(id, handle);
    this.changed();
    return this;
  }

  override delete(id: string): boolean {
    const deleted = super.delete(id);
    if (deleted) this.changed();
    return deleted;
  }

  // The slot an editor fills with its handle and empties when it goes. Made here, not in a view's
  // render, so that an editor holding it keeps nothing of that render alive (such as the editor
  // shown before it, and through that one every editor before); the same one for every render,
  // so that an editor does not hand its handle in again each time the shell draws. A slot holds
  // nothing but its id.
  slot(id: string): (handle: EditorHandle | null) => void {
    let slot = this.slots.get(id);
    if (!slot) {
      slot = (handle) => {
        if (handle) this.set(id, handle);
        else this.delete(id);
      };
      this.slots.set(id, slot);
    }
    return slot;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  }

  private changed() {
    if (this.telling) return;
    this.telling = true;
    queueMicrotask(() => {
      this.telling = false;
      for (const listener of Array.from(this.listeners)) listener();
    });
  }
}
