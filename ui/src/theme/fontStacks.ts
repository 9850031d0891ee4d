// The theme's font stacks name faces many machines lack. The engine asks the font configuration
// about a missing family again for every size and style the stack is drawn in: about 100 ms of
// the first paint on a machine with few fonts. Each named family is tried once here instead, and
// the missing ones ahead of the first face it would draw with are dropped: the page looks the same.

// The stacks the theme defines (tokens.css).
export const FONT_STACK_PROPERTIES = ["--font-ui", "--font-display", "--font-body", "--font-mono"];

// Keywords the engine resolves itself (when unquoted): never tried, and nothing after them is dropped.
const KEYWORDS = new Set(["serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "math", "emoji", "fangsong"]);
const isKeyword = (entry: string) => /^(-|ui-)/.test(entry) || KEYWORDS.has(entry.toLowerCase());

// The entries of a CSS font-family list as written, and the family each names.
export function splitStack(value: string): { entry: string; family: string | null }[] {
  const out: { entry: string; family: string | null }[] = [];
  for (const match of value.matchAll(/\s*("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|[^,"']+?)\s*(?:,|$)/g)) {
    const entry = match[1];
    if (!entry) continue;
    const quoted = entry[0] === '"' || entry[0] === "'";
    const family = quoted ? entry.slice(1, -1).replace(/\\(.)/g, "$1") : isKeyword(entry) ? null : entry;
    out.push({ entry, family });
  }
  return out;
}

// The stack without the families before the first one the engine would draw with: those are
// never used, not even for a character another face lacks. From the first drawable family or
// keyword on, the stack stays as written; with neither, it stays whole.
export function pruneStack(value: string, drawable: (family: string) => boolean): string {
  const entries = splitStack(value);
  const first = entries.findIndex(({ family }) => family === null || drawable(family));
  if (first <= 0) return value;
  return entries
    .slice(first)
    .map(({ entry }) => entry)
    .join(", ");
}

const quote = (family: string) => `"${family.replace(/["\\]/g, "\\$&")}"`;

// Whether the engine draws `family` rather than falling back past it: text set in it measures
// differently from the generic family behind it. A face that happens to be the monospace
// default is caught by the second, serif comparison.
function drawableTester(context: CanvasRenderingContext2D): (family: string) => boolean {
  const sample = "mmmmmmmmmmlli WQ@#0";
  const width = (font: string) => {
    context.font = `72px ${font}`;
    return context.measureText(sample).width;
  };
  const base = { monospace: width("monospace"), serif: width("serif") };
  const known = new Map<string, boolean>();
  return (family) => {
    let drawable = known.get(family);
    if (drawable === undefined) {
      drawable =
        width(`${quote(family)}, monospace`) !== base.monospace || width(`${quote(family)}, serif`) !== base.serif;
      known.set(family, drawable);
    }
    return drawable;
  };
}

// Narrows the theme's stacks on the root element before anything is drawn.
export function pruneFontStacks(root: HTMLElement = document.documentElement): void {
  const context = document.createElement("canvas").getContext("2d");
  if (!context) return;
  const drawable = drawableTester(context);
  const computed = getComputedStyle(root);
  for (const property of FONT_STACK_PROPERTIES) {
    const value = computed.getPropertyValue(property).trim();
    if (value) root.style.setProperty(property, pruneStack(value, drawable));
  }
}
