// The fonts and sizes the pickers offer.

export type FontCategory = "serif" | "sans" | "display" | "script" | "mono";

export interface FontOption {
  label: string;
  // The CSS font stack written to the document.
  value: string;
  category: FontCategory;
}

const GENERIC: Record<FontCategory, string> = {
  serif: "serif",
  sans: "sans-serif",
  display: "sans-serif",
  script: "cursive",
  mono: "monospace",
};

// An entry is a label alone (label and the category's generic family), a label with its own
// generic family, or a label with a whole stack of its own.
type Entry = string | [label: string, generic: string] | { label: string; stack: string };

const ENTRIES: Record<FontCategory, Entry[]> = {
  serif: [
    { label: "Source Serif 4", stack: "Source Serif 4, Georgia, serif" },
    { label: "Cormorant Garamond", stack: "Cormorant Garamond, Georgia, serif" },
    "Georgia",
    "Times New Roman",
    "Garamond",
    "Cambria",
    { label: "Palatino Linotype", stack: "Palatino Linotype, Book Antiqua, Palatino, serif" },
    { label: "Book Antiqua", stack: "Book Antiqua, Palatino, serif" },
    "Bodoni MT",
    "Calisto MT",
    "Goudy Old Style",
    "Rockwell",
    "Century Schoolbook",
    "Baskerville Old Face",
    "Bell MT",
    "Constantia",
    "Perpetua",
    "Sylfaen",
  ],
  sans: [
    { label: "Segoe UI", stack: "Segoe UI, system-ui, sans-serif" },
    { label: "Arial", stack: "Arial, Helvetica, sans-serif" },
    "Calibri",
    "Verdana",
    "Tahoma",
    "Trebuchet MS",
    "Candara",
    "Corbel",
    { label: "Franklin Gothic", stack: "Franklin Gothic Medium, sans-serif" },
    "Gill Sans MT",
    "Century Gothic",
    "Tw Cen MT",
    { label: "Lucida Sans", stack: "Lucida Sans Unicode, Lucida Grande, sans-serif" },
    { label: "Aptos", stack: "Aptos, Calibri, sans-serif" },
    "Bahnschrift",
    "Leelawadee UI",
    "Nirmala UI",
  ],
  display: [
    "Impact",
    { label: "Copperplate Gothic", stack: "Copperplate Gothic Bold, sans-serif" },
    "Stencil",
    "Showcard Gothic",
    ["Playbill", "serif"],
    ["Harlow Solid Italic", "cursive"],
    "Algerian",
    "Berlin Sans FB",
    "Broadway",
    ["Castellar", "serif"],
    ["Cooper Black", "serif"],
    ["Elephant", "serif"],
    "Forte",
    "Haettenschweiler",
    "Magneto",
    "Niagara Solid",
    { label: "Old English Text", stack: "Old English Text MT, serif" },
    ["Onyx", "serif"],
    ["Wide Latin", "serif"],
  ],
  script: [
    "Segoe Script",
    "Segoe Print",
    "Comic Sans MS",
    "Lucida Handwriting",
    "Brush Script MT",
    "MV Boli",
    { label: "Edwardian Script", stack: "Edwardian Script ITC, cursive" },
    "French Script MT",
    "Freestyle Script",
    "Kunstler Script",
    "Mistral",
    "Palace Script MT",
    "Pristina",
    "Script MT Bold",
    "Viner Hand ITC",
  ],
  mono: ["Cascadia Code", "Consolas", "Courier New", "Lucida Console", "OCR A Extended"],
};

function optionOf(entry: Entry, category: FontCategory): FontOption {
  if (typeof entry === "string") return { label: entry, value: `${entry}, ${GENERIC[category]}`, category };
  if (Array.isArray(entry)) return { label: entry[0], value: `${entry[0]}, ${entry[1]}`, category };
  return { label: entry.label, value: entry.stack, category };
}

export const FONT_OPTIONS: readonly FontOption[] = (Object.keys(ENTRIES) as FontCategory[]).flatMap((category) =>
  ENTRIES[category].map((entry) => optionOf(entry, category)),
);

export const FONT_SIZES: readonly number[] = [8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 22, 24, 28, 32, 36, 42, 48, 56, 64, 72, 96];

// The table, then the user's custom fonts, then the imported ones (quoted: their names may hold
// anything a stack would misread).
export function fontPickerOptions(customFonts: string[], importedFonts: { name: string }[]): FontOption[] {
  return [
    ...FONT_OPTIONS,
    ...customFonts.map((name): FontOption => ({ label: name, value: `${name}, sans-serif`, category: "sans" })),
    ...importedFonts.map((font): FontOption => ({ label: font.name, value: `"${font.name}", sans-serif`, category: "sans" })),
  ];
}
