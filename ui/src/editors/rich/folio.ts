// A stable three-digit number for a tab, shown in the note header.
export function folioNumber(tabId: string): string {
  let hash = 0;
  for (let index = 0; index < tabId.length; index++) hash = (31 * hash + tabId.charCodeAt(index)) & 0xffff;
  return String((hash % 900) + 100);
}
