import { onTestFinished } from "vitest";
import { holdPendingText, type WorkspaceState } from "../workspace";

interface StoreHandle {
  getState(): WorkspaceState;
}

// Stands for an editor of tab `id` holding `text` typed but not written out yet. With `converting`
// its conversion in slices is still under way until `finish` is called; without, it has none.
// A failed test leaves no writer behind for the next one to wait on.
export function typedNotWritten(store: StoreHandle, id: string, text: string, converting: boolean) {
  let finish = () => undefined as void;
  const prepared = converting ? new Promise<void>((resolve) => (finish = resolve)) : undefined;
  const release = holdPendingText(
    id,
    () => {
      release();
      store.getState().updateTabContent(id, text);
    },
    prepared && (() => prepared),
  );
  onTestFinished(() => {
    release();
    finish();
  });
  return { finish };
}

// Whether `promise` is still pending once many turns of promise callbacks have run (no timers,
// which some tests hold still).
export async function stillPending(promise: Promise<unknown>): Promise<boolean> {
  let done = false;
  void promise.then(
    () => (done = true),
    () => (done = true),
  );
  for (let turn = 0; turn < 100 && !done; turn++) await Promise.resolve();
  return !done;
}
