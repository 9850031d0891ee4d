import { describe, expect, it } from "vitest";
import { parseBibTeX } from "./bibtex";

const one = (text: string) => {
  const entries = parseBibTeX(text);
  expect(entries).toHaveLength(1);
  return entries[0];
};

describe("parseBibTeX", () => {
  it("reads a whole entry with its optional fields", () => {
    const entry = one(
      "@Article{key1,\n  Title = {On Things},\n  author = {Smith, John and Doe, Jane},\n  year = {2020},\n  journal={J. Stuff}, volume = {4}, number = {2},\n  pages = {1--9}, publisher = {Pub}, doi = {10.1/x}, isbn = {978}, url = {https://x.test/a}\n}",
    );
    expect(entry).toEqual({
      type: "article",
      title: "On Things",
      authors: [
        { lastName: "Smith", firstName: "John" },
        { lastName: "Doe", firstName: "Jane" },
      ],
      year: 2020,
      journal: "J. Stuff",
      volume: "4",
      issue: "2",
      pages: "1--9",
      publisher: "Pub",
      doi: "10.1/x",
      isbn: "978",
      url: "https://x.test/a",
    });
  });

  it("finds several entries in order, with text between them", () => {
    const text = "% refs\n@book{a,\n title={First}\n}\nnoise\n@misc{b,\n title={Second}\n}\n";
    expect(parseBibTeX(text).map((entry) => [entry.type, entry.title])).toEqual([
      ["book", "First"],
      ["website", "Second"],
    ]);
  });

  it.each([
    ["closing brace not at a line start", "@article{a,\n title={T}}", 0],
    ["closing brace indented", "@article{a,\n title={T}\n  }", 0],
    ["no comma after the key", "@article{a\n title={T}\n}", 0],
    ["empty text", "", 0],
  ])("recognises no entry: %s", (_name, text, count) => {
    expect(parseBibTeX(text)).toHaveLength(count);
  });

  it.each([
    ["quoted value", 'title = "Quoted"', "Untitled"],
    ["nested braces", "title = {The {RNA} World}", "Untitled"],
    ["repeated field, the later wins", "title = {One},\n title = {Two}", "Two"],
    ["field name in capitals", "TITLE = {Loud}", "Loud"],
    ["value kept as written", "title = {  Spaced  }", "  Spaced  "],
    ["absent", "journal = {J}", "Untitled"],
  ])("title: %s", (_name, field, title) => {
    expect(one(`@article{k,\n ${field}\n}`).title).toBe(title);
  });

  it("reads the fields after a value left out for its braces", () => {
    const entry = one("@article{k,\n title = {The {RNA} World},\n year = {2020}\n}");
    expect([entry.title, entry.year]).toEqual(["Untitled", 2020]);
  });

  it.each([
    ["two names, last-name-comma-first-name", "Smith, John and Doe, Jane", [["Smith", "John"], ["Doe", "Jane"]]],
    ["first name before last, no comma", "Jan van Berg", [["Jan van Berg", ""]]],
    ["extra comma pieces are dropped", "Smith, Jr., John", [["Smith", "Jr."]]],
    ["capital AND does not split", "Smith AND Doe", [["Smith AND Doe", ""]]],
    ["empty last names are dropped", " , John and Doe", [["Doe", ""]]],
    ["absent", null, []],
  ])("authors: %s", (_name, author, expected) => {
    const field = author === null ? "title = {T}" : `author = {${author}}`;
    expect(one(`@article{k,\n ${field}\n}`).authors.map((a) => [a.lastName, a.firstName])).toEqual(expected);
  });

  it.each([
    ["article", "article"],
    ["BOOK", "book"],
    ["inbook", "chapter"],
    ["inproceedings", "conference"],
    ["phdthesis", "thesis"],
    ["techreport", "report"],
    ["misc", "website"],
    ["software", "software"],
    ["unpublished", "article"],
  ])("type %s gives %s", (type, expected) => {
    expect(one(`@${type}{k,\n title={T}\n}`).type).toBe(expected);
  });

  it.each([
    ["absent", null, 0],
    ["plain", "2020", 2020],
    ["leading blank", " 2020", 2020],
    ["digits then text", "2021b", 2021],
    ["not a number", "n.d.", NaN],
    ["empty", "", NaN],
  ])("year %s", (_name, year, expected) => {
    const field = year === null ? "title = {T}" : `year = {${year}}`;
    expect(one(`@article{k,\n ${field}\n}`).year).toBe(expected);
  });
});
