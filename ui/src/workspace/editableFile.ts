import { DiskBridge, type FileInfo } from "./diskBridge";
import { encodingLabels, type EncodingId } from "./encoding";
import { pathBaseName } from "./paths";

// Only text that reads back exactly is opened in an editor: anything else would be changed by
// the next save. A file too large to edit is not read at all, so a click on it cannot hold the
// window for as long as the editors would take with it.

const MIB = 1024 * 1024;
// A 5 MiB source or text must open. Measured in the real window, opening and typing cost grow
// faster than the size (plain text: 21 s to show 5 MiB, 71 s for 8 MiB), so the limit stays
// close above it.
export const EDIT_SIZE_LIMIT = 6 * MIB;

export interface EditableFile {
  text: string;
  encoding: EncodingId;
  disk: FileInfo;
}

const sizeText = (bytes: number) => `${(bytes / MIB).toFixed(1)} MiB (${bytes.toLocaleString("en-US")} bytes)`;

export class NotEditableError extends Error {}

const refuse = (path: string, why: string) =>
  new NotEditableError(`"${pathBaseName(path)}" was not opened: ${why}. The file is left as it is.`);

// The file as text to edit, with what it was on disk when read; fails with a message that says
// why when it is not.
export async function readEditableFile(path: string): Promise<EditableFile> {
  // Taken before the read: a change in between shows as a change at the next save.
  const disk = await DiskBridge.fileInfo(path);
  if (disk.size > EDIT_SIZE_LIMIT) {
    throw refuse(path, `at ${sizeText(disk.size)} it is too large to edit here (the limit is ${EDIT_SIZE_LIMIT / MIB} MiB)`);
  }
  const { text, encoding } = await DiskBridge.readFileDecoded(path);
  if (text === null) throw refuse(path, `it is not valid ${encodingLabels[encoding]} text (it may be binary, or in another encoding)`);
  if (text.includes("\0")) throw refuse(path, "it holds NUL bytes, so it is not a text file");
  return { text, encoding, disk };
}
