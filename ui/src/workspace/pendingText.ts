// An editor may write a tab's text out later than the edit itself (writing a long rich document
// out takes longer than a keystroke). Such an editor registers here how to write it at once, and
// everything that reads or moves a tab's text asks for it first.
const writers = new Map<string, () => void>();

// Registers the writer of a tab; the returned function removes it again.
export function holdPendingText(id: string, write: () => void): () => void {
  writers.set(id, write);
  return () => {
    if (writers.get(id) === write) writers.delete(id);
  };
}

export function writePendingText(id: string): void {
  writers.get(id)?.();
}

export function writePendingTexts(): void {
  for (const write of Array.from(writers.values())) write();
}
