import { create } from "zustand";
import { parseBibTeX, type ParsedCitation } from "./bibtex";

export interface CitationEntry extends ParsedCitation {
  id: string;
  citeKey: string;
  addedAt: number;
}

// One library for the whole page, shared by every editor and dialog; it lives as long as the page.
export const useCitationLibrary = create<{ entries: CitationEntry[] }>(() => ({ entries: [] }));

// The first author's last name without white space and the year; a letter from "a" on is added
// while the key is taken.
export function nextCiteKey(entries: readonly CitationEntry[], entry: ParsedCitation): string {
  const base = `${entry.authors[0]?.lastName.replace(/\s/g, "") ?? "Unknown"}${entry.year}`;
  const taken = new Set(entries.map((known) => known.citeKey));
  let key = base;
  for (let code = "a".charCodeAt(0); taken.has(key); code++) key = base + String.fromCharCode(code);
  return key;
}

const randomTail = () =>
  Array.from({ length: 4 }, () => Math.floor(Math.random() * 36).toString(36)).join("");

export function addCitationEntry(entry: ParsedCitation): CitationEntry {
  const { entries } = useCitationLibrary.getState();
  const addedAt = Date.now();
  const added: CitationEntry = { ...entry, id: `cite-${addedAt}-${randomTail()}`, citeKey: nextCiteKey(entries, entry), addedAt };
  useCitationLibrary.setState({ entries: [...entries, added] });
  return added;
}

// Adds every entry of a BibTeX text in order; the number added.
export function importBibTeX(text: string): number {
  const parsed = parseBibTeX(text);
  parsed.forEach(addCitationEntry);
  return parsed.length;
}
