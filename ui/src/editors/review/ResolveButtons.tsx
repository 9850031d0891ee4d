import type { Editor } from "@tiptap/core";
import { resolveEdits } from "./resolveEdits";

export const BUTTON = "rounded px-2 py-0.5 text-xs font-medium";

// "Accept" and "Reject" for the given edits (with `all`, "Accept All" and "Reject All"); the
// panel's list is built again at once, not after the typing pause.
export function ResolveButtons({ editor, ids, refresh, all = false }: { editor: Editor; ids: string[]; refresh(): void; all?: boolean }) {
  const resolve = (outcome: "accept" | "reject") => {
    resolveEdits(editor, ids, outcome);
    refresh();
  };
  return (
    <>
      <button type="button" className={`${BUTTON} bg-green-600 text-white`} onClick={() => resolve("accept")}>
        {all ? "Accept All" : "Accept"}
      </button>
      <button type="button" className={`${BUTTON} bg-red-600 text-white`} onClick={() => resolve("reject")}>
        {all ? "Reject All" : "Reject"}
      </button>
    </>
  );
}
