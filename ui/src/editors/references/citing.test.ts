import { describe, expect, it } from "vitest";
import { citationFromEntry, searchEntries } from "./citing";
import type { CitationEntry } from "./library";

const entry = (fields: Partial<CitationEntry>): CitationEntry => ({
  id: "cite-1-abcd",
  citeKey: "Key2020",
  addedAt: 1,
  type: "article",
  title: "A Title",
  authors: [],
  year: 2020,
  ...fields,
});

const smith = { lastName: "Smith", firstName: "John" };
const doe = { lastName: "Doe", firstName: "Jane" };
const today = new Date(2031, 5, 1);

describe("inserting a library entry", () => {
  it.each([
    ["no author", { authors: [] }, "Unknown"],
    ["one author", { authors: [smith] }, "Smith"],
    ["two authors", { authors: [smith, doe] }, "Smith et al."],
  ])("author with %s", (_name, fields, author) => {
    expect(citationFromEntry(entry(fields), today).author).toBe(author);
  });

  it.each([
    ["a year", 1999, "1999"],
    ["no year", 0, "2031"],
    ["a year that is no number", NaN, "2031"],
  ])("year with %s", (_name, year, expected) => {
    expect(citationFromEntry(entry({ year }), today).year).toBe(expected);
  });

  it.each([
    ["journal first", { journal: "J", publisher: "P" }, "J"],
    ["publisher next", { publisher: "P" }, "P"],
    ["else empty", {}, ""],
  ])("source: %s", (_name, fields, source) => {
    expect(citationFromEntry(entry(fields), today).source).toBe(source);
  });

  it("takes the cite key and title from the entry", () => {
    const { citeKey, title } = citationFromEntry(entry({ citeKey: "Smith2020a", title: "On <Things>" }), today);
    expect([citeKey, title]).toEqual(["Smith2020a", "On <Things>"]);
  });
});

describe("searching the library", () => {
  const entries = [
    entry({ citeKey: "Smith2020", title: "Deep Sea Fish", authors: [smith], journal: "Marine Letters" }),
    entry({ citeKey: "Doe2019", title: "Mountain Goats", authors: [doe] }),
    entry({ citeKey: "Unknown2018", title: "Anonymous Notes", authors: [] }),
  ];
  const keys = (query: string) => searchEntries(entries, query).map((found) => found.citeKey);

  it.each([
    ["blank keeps all in order", "  ", ["Smith2020", "Doe2019", "Unknown2018"]],
    ["title, any case", "sea FISH", ["Smith2020"]],
    ["cite key", "doe20", ["Doe2019"]],
    ["author as first name then last name", "jane doe", ["Doe2019"]],
    ["author written last name first does not match", "doe, jane", []],
    ["journal", "marine", ["Smith2020"]],
    ["nothing", "zebra", []],
  ])("%s", (_name, query, expected) => {
    expect(keys(query)).toEqual(expected);
  });
});
