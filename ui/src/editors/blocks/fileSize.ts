// Files kept inside a document: at this size and above only their name, size and type are kept.
export const ATTACHMENT_LIMIT = 5_242_880;
export const NOT_STORED = "Not stored: 5 MiB or larger";
export const UNKNOWN_TYPE = "application/octet-stream";

export const isStorable = (size: number) => size < ATTACHMENT_LIMIT;

const SYMBOLS: [(type: string) => boolean, string][] = [
  [(type) => type.startsWith("image/"), "\u{1F5BC}"],
  [(type) => type.startsWith("video/"), "\u{1F3AC}"],
  [(type) => type.startsWith("audio/"), "\u{1F3B5}"],
  [(type) => type.includes("pdf"), "\u{1F4C4}"],
  [(type) => type.includes("zip") || type.includes("archive"), "\u{1F5DC}"],
  [(type) => type.includes("spreadsheet") || type.includes("excel"), "\u{1F4CA}"],
  [(type) => type.includes("word") || type.includes("document"), "\u{1F4DD}"],
];
export const ATTACHMENT_SYMBOL = "\u{1F4CE}";

export function fileTypeSymbol(type: string): string {
  return SYMBOLS.find(([matches]) => matches(type))?.[1] ?? ATTACHMENT_SYMBOL;
}

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

// Minutes and seconds, two digits each: 125 reads "02:05".
export function formatClock(seconds: number): string {
  const two = (value: number) => String(value).padStart(2, "0");
  return `${two(Math.floor(seconds / 60))}:${two(seconds % 60)}`;
}

// The duration as the HTML form writes it: " 0:03".
export const durationText = (seconds: number) => ` ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;

export const isDataUrl = (value: unknown): value is string => typeof value === "string" && /^data:/i.test(value);

// The bytes of a data address; null when it is not one.
export function dataUrlToBlob(dataUrl: string): Blob | null {
  const match = /^data:([^,]*?)(;base64)?,(.*)$/is.exec(dataUrl);
  if (!match) return null;
  const [, type, base64, payload] = match;
  try {
    if (!base64) return new Blob([decodeURIComponent(payload)], { type });
    const binary = atob(payload);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type });
  } catch {
    return null;
  }
}
