// Text encodings and line endings of workspace files, read and written back exactly.

export type EncodingId = "utf-8" | "utf-8-bom" | "utf-16le" | "utf-16be";
export type LineEnding = "CRLF" | "LF" | "CR";

export const encodingOptions: EncodingId[] = ["utf-8", "utf-8-bom", "utf-16le", "utf-16be"];
export const encodingLabels: Record<EncodingId, string> = {
  "utf-8": "UTF-8",
  "utf-8-bom": "UTF-8 with BOM",
  "utf-16le": "UTF-16 LE",
  "utf-16be": "UTF-16 BE",
};
export const lineEndingOptions: LineEnding[] = ["CRLF", "LF", "CR"];

export function defaultLineEnding(): LineEnding {
  const agent = typeof navigator === "undefined" ? "" : navigator.userAgent;
  return /windows/i.test(agent) ? "CRLF" : "LF";
}

export function detectEncoding(bytes: Uint8Array): EncodingId {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return "utf-8-bom";
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return "utf-8";
}

const DECODER_LABELS: Record<EncodingId, string> = {
  "utf-8": "utf-8",
  "utf-8-bom": "utf-8",
  "utf-16le": "utf-16le",
  "utf-16be": "utf-16be",
};

// Strict decoding: the mark of the detected encoding is dropped; text is null when the bytes are
// not clean text of that encoding, since reading them as text would change them at the next save.
export function decodeFileBytes(bytes: Uint8Array): { text: string | null; encoding: EncodingId } {
  const encoding = detectEncoding(bytes);
  try {
    return { text: new TextDecoder(DECODER_LABELS[encoding], { fatal: true }).decode(bytes), encoding };
  } catch {
    return { text: null, encoding };
  }
}

function utf16Bytes(text: string, littleEndian: boolean): Uint8Array {
  const bytes = new Uint8Array(2 + text.length * 2);
  const view = new DataView(bytes.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let i = 0; i < text.length; i++) view.setUint16(2 + i * 2, text.charCodeAt(i), littleEndian);
  return bytes;
}

export function encodeText(text: string, encoding: string): Uint8Array {
  switch (encoding) {
    case "utf-8-bom": {
      const body = new TextEncoder().encode(text);
      const bytes = new Uint8Array(3 + body.length);
      bytes.set([0xef, 0xbb, 0xbf]);
      bytes.set(body, 3);
      return bytes;
    }
    case "utf-16le":
      return utf16Bytes(text, true);
    case "utf-16be":
      return utf16Bytes(text, false);
    default:
      return new TextEncoder().encode(text);
  }
}

export function detectLineEnding(text: string): LineEnding | undefined {
  const match = /\r\n|\r|\n/.exec(text);
  if (!match) return undefined;
  return match[0] === "\r\n" ? "CRLF" : match[0] === "\r" ? "CR" : "LF";
}

const BREAKS: Record<LineEnding, string> = { CRLF: "\r\n", LF: "\n", CR: "\r" };

export function convertLineEndings(text: string, lineEnding: string): string {
  const lineBreak = BREAKS[lineEnding as LineEnding] ?? "\n";
  // Nothing to change: a long text is handed on instead of copied (a 5 MiB copy holds the page).
  if (lineBreak === "\n" && !text.includes("\r")) return text;
  return text.replace(/\r\n|\r|\n/g, lineBreak);
}
