export type ChipKind = "mention" | "date" | "link";

export interface SmartChipOption {
  type: ChipKind;
  label: string;
}

export const SMART_CHIP_OPTIONS: readonly SmartChipOption[] = [
  { type: "mention", label: "Mention (@)" },
  { type: "date", label: "Date" },
  { type: "link", label: "Link" },
];

export interface ChipAttrs {
  chipType: ChipKind;
  value: string;
  display: string;
}

const pad = (n: number) => String(n).padStart(2, "0");

// The calendar date on the writer's own clock, as a date input writes it.
export const localDateText = (now = new Date()) => `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;

function dateDisplay(text: string): string | null {
  const parts = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(text);
  if (!parts) return null;
  const day = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]));
  if (Number.isNaN(day.getTime())) return null;
  return day.toLocaleDateString(undefined, { month: "short", day: "numeric", year: "numeric" });
}

function linkDisplay(text: string): string {
  try {
    const url = new URL(text.startsWith("http") ? text : `https://${text}`);
    return url.pathname === "/" ? url.hostname : url.hostname + url.pathname;
  } catch {
    return text;
  }
}

// The chip a kind and the form's input make, or null when there is nothing to insert.
export function chipFor(kind: ChipKind, typed: string, date: string): ChipAttrs | null {
  if (kind === "date") {
    const display = dateDisplay(date);
    return display ? { chipType: "date", value: date, display } : null;
  }
  const value = typed.trim();
  if (!value) return null;
  return { chipType: kind, value, display: kind === "mention" ? `@${value}` : linkDisplay(value) };
}
