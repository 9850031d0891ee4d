import { isPlainObject } from "../support/json";
import { clamp, type Range } from "../support/range";
import { cssFontStack } from "../theme/cssValues";
import { PAGE_VALUE_RANGES } from "./pageRanges";
import { TYPOGRAPHY_KEYS } from "./settings";
import type { DocumentTab } from "./store";

// The page and typography values a rich document file keeps beside its content, and where each
// sits in the file: at the top, or inside one of its member objects.

// A number's kind is the range it is held to.
type Kind = "text" | "font" | "align" | "layout" | Range;
type Place = [key: keyof DocumentTab, group: string | null, name: string, kind: Kind];

const { margin, ...typographyRanges } = PAGE_VALUE_RANGES;

const PLACES: Place[] = [
  ["docMode", null, "docMode", "layout"],
  ["pageSize", null, "pageSize", "text"],
  ["marginTop", "margins", "top", margin],
  ["marginBottom", "margins", "bottom", margin],
  ["marginLeft", "margins", "left", margin],
  ["marginRight", "margins", "right", margin],
  ["headerText", "headerFooter", "headerText", "text"],
  ["footerText", "headerFooter", "footerText", "text"],
  ["headerAlign", "headerFooter", "headerAlign", "align"],
  ["footerAlign", "headerFooter", "footerAlign", "align"],
  ...TYPOGRAPHY_KEYS.map((key): Place => [key, "typography", key, key === "noteFontFamily" ? "font" : typographyRanges[key]]),
];

// Only the keys listed above.
export type FileMembers = Partial<DocumentTab>;

const fits: Record<Exclude<Kind, Range>, (value: unknown) => boolean> = {
  text: (value) => typeof value === "string",
  font: (value) => cssFontStack(value) !== null,
  align: (value) => value === "left" || value === "center" || value === "right",
  layout: (value) => value === "note" || value === "doc",
};

// The value as the document is shown with it: numbers within their range. Undefined when unusable.
function usable(value: unknown, kind: Kind): unknown {
  if (typeof kind !== "string") return typeof value === "number" && !Number.isNaN(value) ? clamp(value, kind) : undefined;
  return fits[kind](value) ? value : undefined;
}

const holderOf = (file: Record<string, unknown>, group: string | null) => {
  if (group === null) return file;
  const holder = file[group];
  return isPlainObject(holder) ? holder : null;
};

// The values a file holds in a usable form, numbers held to the dialog's ranges; a null, missing
// or misshapen one is left out. The file keeps its own values until the writer changes them.
export function membersOfFile(file: Record<string, unknown>): FileMembers {
  const members: Record<string, unknown> = {};
  for (const [key, group, name, kind] of PLACES) {
    const value = usable(holderOf(file, group)?.[name], kind);
    if (value !== undefined) members[key] = value;
  }
  return members as FileMembers;
}

const entriesOf = (values: object) => values as Record<string, unknown>;

export function membersOf(record: Partial<DocumentTab>): FileMembers {
  const values = entriesOf(record);
  return Object.fromEntries(PLACES.filter(([key]) => values[key] !== undefined).map(([key]) => [key, values[key]]));
}

// The values that differ from those the document opened with.
export function changedMembers(opened: FileMembers, now: FileMembers): FileMembers {
  const [before, after] = [entriesOf(opened), entriesOf(now)];
  return Object.fromEntries(PLACES.filter(([key]) => after[key] !== undefined && after[key] !== before[key]).map(([key]) => [key, after[key]]));
}

// The file with `changes` written in their places; every other member stays as it was.
export function withMembers(file: Record<string, unknown>, changes: FileMembers): Record<string, unknown> {
  const out: Record<string, unknown> = { ...file };
  for (const [key, group, name] of PLACES) {
    const value = entriesOf(changes)[key];
    if (value === undefined) continue;
    if (group === null) out[name] = value;
    else out[group] = { ...(isPlainObject(out[group]) ? out[group] : {}), [name]: value };
  }
  return out;
}
