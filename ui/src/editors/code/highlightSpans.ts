import { common, createLowlight } from "lowlight";

const lowlight = createLowlight(common);

export interface HighlightSpan {
  from: number;
  to: number;
  className: string;
}

interface HastNode {
  type: string;
  value?: string;
  properties?: { className?: unknown };
  children?: HastNode[];
}

// The highlighter's classes over `text`, as offsets into it (a span inside another comes first).
// Nothing for plain text or a language the highlighter does not know.
export function highlightSpans(text: string, language: string): HighlightSpan[] {
  if (language === "plaintext" || !lowlight.registered(language)) return [];
  const spans: HighlightSpan[] = [];
  let position = 0;
  const walk = (nodes: HastNode[]) => {
    for (const node of nodes) {
      if (node.type === "text") {
        position += node.value!.length;
        continue;
      }
      const from = position;
      walk(node.children ?? []);
      const classes = node.properties?.className;
      if (Array.isArray(classes) && classes.length > 0 && position > from) spans.push({ from, to: position, className: classes.join(" ") });
    }
  };
  walk(lowlight.highlight(language, text).children as HastNode[]);
  return spans;
}
