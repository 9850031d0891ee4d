import type { FileInfo } from "./diskBridge";
import { defaultLineEnding, type EncodingId, type LineEnding } from "./encoding";
import { fileKindOf, normalizePath, pathBaseName, type FileKind } from "./paths";

// A heading of a tab's document, reported by its editor.
export interface OutlineItem {
  id: string;
  level: number;
  position: number;
  text: string;
}

// One open file; its id is its normalised path.
export interface FileTab {
  id: string;
  // Names the tab's editor, and stays when the file is renamed or moved (its id then follows the
  // path): the open editor goes on as it was, without reading the document in again.
  editorKey: string;
  path: string;
  name: string;
  kind: FileKind;
  content: string;
  lastSavedContent: string;
  dirty: boolean;
  caretPosition: number;
  encoding: EncodingId;
  lineEnding: LineEnding;
  outline: OutlineItem[];
  // The file's size and last change when it was last read or written here.
  disk?: FileInfo;
}

export interface FileTabOptions {
  encoding?: EncodingId;
  lineEnding?: LineEnding;
}

let editorKeys = 0;

export function makeFileTab(path: string, text: string, caretPosition = 0, options: FileTabOptions = {}): FileTab {
  const normalized = normalizePath(path);
  return {
    id: normalized,
    editorKey: `editor-${++editorKeys}`,
    path: normalized,
    name: pathBaseName(normalized),
    kind: fileKindOf(normalized),
    content: text,
    lastSavedContent: text,
    dirty: false,
    caretPosition,
    encoding: options.encoding ?? "utf-8",
    lineEnding: options.lineEnding ?? defaultLineEnding(),
    outline: [],
  };
}
