export type CitationType = "article" | "book" | "chapter" | "conference" | "thesis" | "report" | "website" | "software";

export interface CitationAuthor {
  lastName: string;
  firstName: string;
}

// An entry as read from BibTeX, before the library gives it an id and a cite key.
export interface ParsedCitation {
  type: CitationType;
  title: string;
  authors: CitationAuthor[];
  // 0 without a year field, NaN when the field does not start with digits.
  year: number;
  journal?: string;
  volume?: string;
  issue?: string;
  pages?: string;
  publisher?: string;
  doi?: string;
  isbn?: string;
  url?: string;
}

const ENTRY = /@(\w+)\s*\{([^,]*),\s*([\s\S]*?)\n\}/g;
const FIELD = /(\w+)\s*=\s*\{([^}]*)\}/g;

const TYPES: Record<string, CitationType> = {
  article: "article",
  book: "book",
  inbook: "chapter",
  inproceedings: "conference",
  phdthesis: "thesis",
  techreport: "report",
  misc: "website",
  software: "software",
};

// The entry's optional texts and the BibTeX fields they come from.
const OPTIONAL_FIELDS = {
  journal: "journal",
  volume: "volume",
  issue: "number",
  pages: "pages",
  publisher: "publisher",
  doi: "doi",
  isbn: "isbn",
  url: "url",
} as const;

function parseAuthors(value: string | undefined): CitationAuthor[] {
  if (value === undefined) return [];
  return value
    .split(" and ")
    .map((part) => {
      const [last = "", first = ""] = part.trim().split(",");
      return { lastName: last.trim(), firstName: first.trim() };
    })
    .filter((author) => author.lastName !== "");
}

function parseYear(value: string | undefined): number {
  if (value === undefined) return 0;
  const digits = /^\s*(\d+)/.exec(value);
  return digits ? Number(digits[1]) : NaN;
}

// The entries of a BibTeX text, in order. An entry's closing brace must start a line; a field is
// read only when its value sits in one pair of braces without braces inside.
export function parseBibTeX(text: string): ParsedCitation[] {
  const entries: ParsedCitation[] = [];
  for (const [, type, , body] of text.matchAll(ENTRY)) {
    const fields = new Map<string, string>();
    for (const [, name, value] of body.matchAll(FIELD)) {
      // A value with braces inside would be cut at its first closing brace: it is left out.
      if (!value.includes("{")) fields.set(name.toLowerCase(), value);
    }
    const entry: ParsedCitation = {
      type: TYPES[type.toLowerCase()] ?? "article",
      title: fields.get("title") ?? "Untitled",
      authors: parseAuthors(fields.get("author")),
      year: parseYear(fields.get("year")),
    };
    for (const [key, field] of Object.entries(OPTIONAL_FIELDS)) {
      const value = fields.get(field);
      if (value !== undefined) entry[key as keyof typeof OPTIONAL_FIELDS] = value;
    }
    entries.push(entry);
  }
  return entries;
}
