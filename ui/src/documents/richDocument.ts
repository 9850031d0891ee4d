import { isPlainObject, parseJsonObject } from "../support/json";
import { TYPOGRAPHY_KEYS, type TypographySettings } from "./settings";

// The rich document file: ".tgd", or ".tvd" for the legacy form with the same content.

export const RICH_DOCUMENT_VERSION = 3;

export const isRichDocumentPath = (path: string) => /\.(tgd|tvd)$/i.test(path);

export type Align = "left" | "center" | "right";

// Page settings of document layout, held by a document and by the store's entry of a rich tab.
export interface PageSetup {
  pageSize?: string;
  marginTop?: number;
  marginBottom?: number;
  marginLeft?: number;
  marginRight?: number;
  headerText?: string;
  footerText?: string;
  headerAlign?: Align;
  footerAlign?: Align;
}

export interface RichDocument extends PageSetup {
  docMode: "note" | "doc";
  typography?: Partial<TypographySettings>;
  title?: string;
  created?: string;
  modified?: string;
  contentType?: string;
  // The document's text: Markdown, plain text or the editor document as JSON text.
  content: string;
}

function parseOrKeep(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// Pretty-printed with a two-space indent; members whose value is unset are left out.
export function serializeRichDocument(doc: RichDocument): string {
  const language = doc.contentType ?? "tindravel";
  const hasHeaderFooter = Boolean(doc.headerText) || Boolean(doc.footerText);
  const file = {
    tindravel: RICH_DOCUMENT_VERSION,
    title: doc.title,
    created: doc.created,
    modified: doc.modified,
    format: language === "tindravel" ? "rich" : "plain",
    contentType: language,
    docMode: doc.docMode,
    pageSize: doc.pageSize,
    margins:
      doc.marginTop === undefined
        ? undefined
        : { top: doc.marginTop, bottom: doc.marginBottom ?? 1, left: doc.marginLeft ?? 1, right: doc.marginRight ?? 1 },
    headerFooter: hasHeaderFooter
      ? { headerText: doc.headerText, footerText: doc.footerText, headerAlign: doc.headerAlign, footerAlign: doc.footerAlign }
      : undefined,
    typography: doc.typography,
    content: parseOrKeep(doc.content),
  };
  return JSON.stringify(file, null, 2);
}

const textOr = (value: unknown) => (typeof value === "string" ? value : undefined);
const numberOr = (value: unknown) => (typeof value === "number" ? value : undefined);
const alignOr = (value: unknown) => (value === "left" || value === "center" || value === "right" ? value : undefined);

// Null when the text is not a document of this format.
export function parseRichDocument(text: string): RichDocument | null {
  const file = parseJsonObject(text);
  if (file === null) return null;
  let content: string;
  if (file.format === "rich" && isPlainObject(file.content)) content = JSON.stringify(file.content);
  else if (typeof file.content === "string") content = file.content;
  else content = text;
  const margins = isPlainObject(file.margins) ? file.margins : {};
  const headerFooter = isPlainObject(file.headerFooter) ? file.headerFooter : {};
  const typography = isPlainObject(file.typography)
    ? Object.fromEntries(TYPOGRAPHY_KEYS.filter((key) => key in (file.typography as object)).map((key) => [key, (file.typography as Record<string, unknown>)[key]]))
    : undefined;
  return {
    title: textOr(file.title),
    created: textOr(file.created),
    modified: textOr(file.modified),
    contentType: textOr(file.contentType),
    docMode: file.docMode === "doc" ? "doc" : "note",
    pageSize: textOr(file.pageSize),
    marginTop: numberOr(margins.top),
    marginBottom: numberOr(margins.bottom),
    marginLeft: numberOr(margins.left),
    marginRight: numberOr(margins.right),
    headerText: textOr(headerFooter.headerText),
    footerText: textOr(headerFooter.footerText),
    headerAlign: alignOr(headerFooter.headerAlign),
    footerAlign: alignOr(headerFooter.footerAlign),
    typography: typography as Partial<TypographySettings> | undefined,
    content,
  };
}
