import { beforeEach, describe, expect, it } from "vitest";
import type { ParsedCitation } from "./bibtex";
import { addCitationEntry, importBibTeX, useCitationLibrary } from "./library";

const parsed = (lastNames: string[], year: number): ParsedCitation => ({
  type: "article",
  title: "T",
  authors: lastNames.map((lastName) => ({ lastName, firstName: "" })),
  year,
});

beforeEach(() => useCitationLibrary.setState({ entries: [] }));

describe("the citation library", () => {
  it("gives each added entry its own key, taking the next letter while a key is taken", () => {
    const added = [
      parsed(["Smith", "Doe"], 2020),
      parsed(["Smith"], 2020),
      parsed(["Smith"], 2020),
      parsed(["van Berg"], 2020),
      parsed([], 2020),
      parsed(["Smith"], 0),
      parsed(["Smith"], NaN),
      parsed(["Smith"], NaN),
    ].map((entry) => addCitationEntry(entry).citeKey);
    expect(added).toEqual(["Smith2020", "Smith2020a", "Smith2020b", "vanBerg2020", "Unknown2020", "Smith0", "SmithNaN", "SmithNaNa"]);
    expect(useCitationLibrary.getState().entries.map((entry) => entry.citeKey)).toEqual(added);
  });

  it("stamps an id and the time of adding", () => {
    const before = Date.now();
    const entry = addCitationEntry(parsed(["Smith"], 2020));
    expect(entry.id).toMatch(new RegExp(`^cite-${entry.addedAt}-[0-9a-z]{4}$`));
    expect(entry.addedAt).toBeGreaterThanOrEqual(before);
  });

  it("imports every recognised entry in order and counts them", () => {
    const text = "@article{x,\n author={Smith, J},\n year={2020}\n}\n@book{y,\n author={Smith, K},\n year={2020}\n}\n@misc{broken, title={T}}";
    expect(importBibTeX(text)).toBe(2);
    expect(useCitationLibrary.getState().entries.map((entry) => [entry.citeKey, entry.type])).toEqual([
      ["Smith2020", "article"],
      ["Smith2020a", "book"],
    ]);
    expect(importBibTeX("nothing here")).toBe(0);
    expect(useCitationLibrary.getState().entries).toHaveLength(2);
  });
});
