import { describe, expect, it } from "vitest";
import { chipFor, localDateText, type ChipKind } from "./smartChips";

const shortDate = (y: number, m: number, d: number) =>
  new Date(y, m - 1, d).toLocaleDateString(undefined, { month: "short", day: "numeric", year: "numeric" });

describe("smart chip contents", () => {
  it.each<[string, ChipKind, string, string, ReturnType<typeof chipFor>]>([
    ["mention trimmed", "mention", "  Ada Byron  ", "", { chipType: "mention", value: "Ada Byron", display: "@Ada Byron" }],
    ["blank mention", "mention", "   ", "", null],
    ["link without scheme shows host and path", "link", " example.org/docs/a ", "", { chipType: "link", value: "example.org/docs/a", display: "example.org/docs/a" }],
    ["link at the root shows the host only", "link", "http://example.org/", "", { chipType: "link", value: "http://example.org/", display: "example.org" }],
    ["link that is no address shows as typed", "link", "not a link", "", { chipType: "link", value: "not a link", display: "not a link" }],
    ["blank link", "link", "", "", null],
    ["date on the local calendar", "date", "ignored", "2026-03-01", { chipType: "date", value: "2026-03-01", display: shortDate(2026, 3, 1) }],
    ["emptied date", "date", "", "", null],
  ])("%s", (_name, kind, typed, date, expected) => {
    expect(chipFor(kind, typed, date)).toEqual(expected);
  });

  it("takes today from the local clock, not UTC", () => {
    // 23:30 local on 14 March: west of UTC this is already the 15th in UTC.
    expect(localDateText(new Date(2026, 2, 14, 23, 30))).toBe("2026-03-14");
    expect(localDateText(new Date(2026, 0, 5, 0, 10))).toBe("2026-01-05");
  });
});
