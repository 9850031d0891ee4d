import { invoke, isDesktop } from "../platform";
import { decodeFileBytes, encodeText, type EncodingId } from "./encoding";
import { toSlashPath } from "./paths";
import type { TreeEntry } from "./tree";

// The page's only road to the host's file commands.

export const RUNTIME_MESSAGE = "Tindravel's local workspace requires the desktop runtime.";

// The host's answer to a text read of bytes that are not UTF-8.
export const NOT_UTF8_MESSAGE = "stream did not contain valid UTF-8";

// A file's size and last change (milliseconds since 1970), read without reading the file.
export interface FileInfo {
  size: number;
  modifiedMs: number;
}

// One file of a many-file capped read.
export type CappedRead = string | null | { error: string };

function call<T>(command: string, args: Record<string, unknown>): Promise<T> {
  if (!isDesktop()) return Promise.reject(new Error(RUNTIME_MESSAGE));
  return invoke<T>(command, args);
}

// The listing is the bridge's fresh copy, so its paths are turned in place.
function slashTree(entries: TreeEntry[]): TreeEntry[] {
  for (const entry of entries) {
    entry.path = toSlashPath(entry.path);
    entry.children = slashTree(entry.children ?? []);
  }
  return entries;
}

export const DiskBridge = {
  async listTree(root: string): Promise<TreeEntry[]> {
    return slashTree(await call<TreeEntry[]>("fs_list_tree", { rootPath: toSlashPath(root) }));
  },
  async registerRoot(root: string): Promise<void> {
    await call("fs_register_root", { rootPath: toSlashPath(root) });
  },
  readTextFile(path: string): Promise<string> {
    return call<string>("fs_read_file", { path: toSlashPath(path) });
  },
  readTextFileCapped(path: string, maxBytes: number): Promise<string | null> {
    return call<string | null>("fs_read_file_capped", { path: toSlashPath(path), maxBytes });
  },
  // The same read of many files in one call, in their order: each its text, null above the cap,
  // or the message of its own failure.
  readTextFilesCapped(paths: readonly string[], maxBytes: number): Promise<CappedRead[]> {
    return call<CappedRead[]>("fs_read_files_capped", { paths: paths.map(toSlashPath), maxBytes });
  },
  fileInfo(path: string): Promise<FileInfo> {
    return call<FileInfo>("fs_file_info", { path: toSlashPath(path) });
  },
  // Valid UTF-8 comes as text, several times cheaper than a list of byte numbers; a UTF-8 mark
  // shows as U+FEFF. Anything else (UTF-16 marks are never UTF-8) is read as bytes and decoded;
  // text is null when they are not clean text.
  async readFileDecoded(path: string): Promise<{ text: string | null; encoding: EncodingId }> {
    try {
      const text = await call<string>("fs_read_file", { path: toSlashPath(path) });
      return text.startsWith("\uFEFF") ? { text: text.slice(1), encoding: "utf-8-bom" } : { text, encoding: "utf-8" };
    } catch (error) {
      if (!(error instanceof Error) || error.message !== NOT_UTF8_MESSAGE) throw error;
    }
    const bytes = await call<number[]>("fs_read_file_bytes", { path: toSlashPath(path) });
    return decodeFileBytes(Uint8Array.from(bytes));
  },
  // Answers the written file as the write itself left it.
  writeTextFile(path: string, text: string, encoding: string = "utf-8"): Promise<FileInfo> {
    if (encoding === "utf-8") return call<FileInfo>("fs_write_file", { path: toSlashPath(path), contents: text });
    return call<FileInfo>("fs_write_file_bytes", { path: toSlashPath(path), contents: Array.from(encodeText(text, encoding)) });
  },
  async createDirectory(path: string): Promise<void> {
    await call("fs_create_dir", { path: toSlashPath(path) });
  },
  async movePath(source: string, destination: string): Promise<void> {
    await call("fs_move_path", { sourcePath: toSlashPath(source), destinationPath: toSlashPath(destination) });
  },
  async deletePath(path: string): Promise<void> {
    await call("fs_delete_path", { path: toSlashPath(path) });
  },
};
