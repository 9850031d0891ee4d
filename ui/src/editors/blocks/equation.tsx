import "katex/dist/katex.min.css";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { attrText, ownNode, type OwnViewProps } from "./ownNode";

export const DEFAULT_LATEX = "E = mc^2";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    equation: {
      insertEquation: (latex?: string) => ReturnType;
    };
  }
}

// The typesetter is a large script that most documents never need: it loads with the first formula.
type Katex = typeof import("katex").default;
let loading: Promise<Katex> | null = null;
const loadKatex = () =>
  (loading ??= import("katex").then(
    (module) => module.default,
    (error: unknown) => {
      loading = null;
      throw error;
    },
  ));

// Typesets into `element`; should the typesetter fail outright, the source shows as text.
export async function typeset(element: HTMLElement, latex: string) {
  try {
    (await loadKatex()).render(latex, element, { displayMode: true, throwOnError: false, output: "html", trust: false });
  } catch {
    element.textContent = latex || "Empty equation";
  }
}

function EquationView({ node, update }: OwnViewProps) {
  const latex = attrText(node.attrs.latex);
  const [editing, setEditing] = useState(latex === "");
  const [draft, setDraft] = useState(latex);
  const formula = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  // Enter and Escape close the field themselves; the blur its removal causes must not write again.
  const closing = useRef(false);

  useLayoutEffect(() => {
    if (!editing && formula.current) void typeset(formula.current, latex);
  }, [editing, latex]);

  useEffect(() => {
    if (!editing || !field.current) return;
    closing.current = false;
    field.current.focus();
    field.current.select();
  }, [editing]);

  const close = (write: boolean) => {
    closing.current = true;
    const text = field.current?.value ?? draft;
    if (write && text !== latex) update({ latex: text });
    setEditing(false);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      close(true);
    } else if (event.key === "Escape") {
      event.preventDefault();
      setDraft(latex);
      close(false);
    }
  };

  const startEditing = () => {
    setDraft(latex);
    setEditing(true);
  };

  return (
    <div className="equation-block" title={editing ? undefined : "Double-click to edit equation"} onDoubleClick={editing ? undefined : startEditing}>
      {editing ? (
        <div className="equation-edit">
          <div className="equation-edit-caption">LaTeX Equation (Enter to confirm, Shift+Enter for newline)</div>
          <textarea
            ref={field}
            rows={3}
            spellCheck={false}
            placeholder={"Enter LaTeX (e.g., \\frac{a}{b})"}
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={onKeyDown}
            onBlur={() => closing.current || close(true)}
          />
        </div>
      ) : (
        <div ref={formula} className="equation-formula" />
      )}
    </div>
  );
}

export const Equation = ownNode(
  {
    name: "equation",
    dataType: "equation",
    attributes: { latex: { default: DEFAULT_LATEX } },
    view: EquationView,
  },
  {
    addCommands() {
      return {
        insertEquation:
          (latex) =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: { latex: latex ?? DEFAULT_LATEX } }),
      };
    },
  },
);
