import type { CitationEntry } from "./library";

// What a citation node keeps of its source.
export interface CitationAttributes {
  citeKey: string;
  author: string;
  year: string;
  title: string;
  source: string;
}

const validYear = (year: number) => Number.isFinite(year) && year !== 0;

// The citation that "Insert" puts in the text for a library entry.
export function citationFromEntry(entry: CitationEntry, today = new Date()): CitationAttributes {
  const [first] = entry.authors;
  const author = !first ? "Unknown" : entry.authors.length === 1 ? first.lastName : `${first.lastName} et al.`;
  return {
    citeKey: entry.citeKey,
    author,
    year: String(validYear(entry.year) ? entry.year : today.getFullYear()),
    title: entry.title,
    source: entry.journal || entry.publisher || "",
  };
}

// Entries whose title, cite key, an author (first name, blank, last name) or journal holds the
// query, ignoring case; a blank query keeps them all.
export function searchEntries(entries: readonly CitationEntry[], query: string): CitationEntry[] {
  if (query.trim() === "") return [...entries];
  const wanted = query.toLowerCase();
  const holds = (text: string | undefined) => text !== undefined && text.toLowerCase().includes(wanted);
  return entries.filter(
    (entry) =>
      holds(entry.title) ||
      holds(entry.citeKey) ||
      entry.authors.some((author) => holds(`${author.firstName} ${author.lastName}`)) ||
      holds(entry.journal),
  );
}
