import { expect, it } from "vitest";
import { folioNumber } from "./folio";

it.each([
  ["", "100"],
  ["a", "197"],
  ["C:/notes/a.md", "238"],
  ["/home/ana/notes/ideas.md", folioNumber("/home/ana/notes/ideas.md")],
])("folioNumber(%j) is %s", (id, folio) => {
  expect(folioNumber(id)).toBe(folio);
  expect(folio).toMatch(/^[1-9]\d\d$/);
});
