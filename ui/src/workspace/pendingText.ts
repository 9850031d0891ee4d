// An editor may write a tab's text out later than the edit itself (writing a long rich document
// out takes longer than a keystroke). Such an editor registers here how to write it at once, and
// everything that reads or moves a tab's text asks for it first.
interface PendingWriter {
  write(): void;
  // Does the long part of the writing in slices that leave the page free; answers when done.
  prepare?(): Promise<void>;
}

const writers = new Map<string, PendingWriter>();

// Registers the writer of a tab; the returned function removes it again.
export function holdPendingText(id: string, write: () => void, prepare?: () => Promise<void>): () => void {
  const writer = { write, prepare };
  writers.set(id, writer);
  return () => {
    if (writers.get(id) === writer) writers.delete(id);
  };
}

export function writePendingText(id: string): void {
  writers.get(id)?.write();
}

export function writePendingTexts(): void {
  for (const writer of Array.from(writers.values())) writer.write();
}

// Writes every pending text without holding the window for long: a long document edited just after
// it opened can take seconds to convert, which a save need not spend with the window frozen.
export async function settlePendingTexts(): Promise<void> {
  await Promise.all(Array.from(writers.values(), (writer) => writer.prepare?.()));
  writePendingTexts();
}
