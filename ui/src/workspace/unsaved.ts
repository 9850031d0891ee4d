import { ask } from "../platform";
import type { FileTab } from "./fileTab";
import { isSameOrBelow } from "./paths";

export const dirtyTabs = (tabs: readonly FileTab[]) => tabs.filter((tab) => tab.dirty);

export const dirtyTabsUnder = (tabs: readonly FileTab[], path: string) =>
  dirtyTabs(tabs).filter((tab) => isSameOrBelow(tab.path, path));

// Asks before unsaved edits are dropped; true when there is nothing to lose or the user agrees.
export async function confirmDiscard(tabs: readonly FileTab[]): Promise<boolean> {
  if (tabs.length === 0) return true;
  const names = tabs.map((tab) => tab.name).join(", ");
  try {
    return await ask(`Discard unsaved changes to ${names}?`, { title: "Unsaved changes", kind: "warning" });
  } catch {
    return false;
  }
}
