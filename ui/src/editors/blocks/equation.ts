// The document's copy declares the typesetter's fonts; the inline one styles formulas in their shadow roots.
import "katex/dist/katex.min.css";
import katexStyles from "katex/dist/katex.min.css?inline";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorView, NodeView } from "@tiptap/pm/view";
import { attrText, ownNode } from "./ownNode";
import { watchBlockSize } from "./sizeWatch";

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
// Undefined until loaded; null when it could not load.
let katex: Katex | null | undefined;
let loading: Promise<unknown> | null = null;
const loadKatex = () =>
  (loading ??= import("katex").then(
    (module) => (katex = module.default),
    () => (katex = null),
  ));

// Should the typesetter fail outright (or not load), the source shows as text.
function render(element: HTMLElement, latex: string) {
  try {
    if (!katex) throw new Error("no typesetter");
    katex.render(latex, element, { displayMode: true, throwOnError: false, output: "html", trust: false });
  } catch {
    element.textContent = latex || "Empty equation";
  }
}

// The engine's editing code walks every node of the editable text at each keystroke, and a typeset
// formula is a hundred nodes or more: formulas are shown in a shadow root, which that walk skips.
const FORMULA_STYLES = `${katexStyles}
.katex { font-size: 1.2em; }
.katex-display { margin: 0.4em 0; padding: 0.2em 0; overflow-x: auto; overflow-y: hidden; }`;

// One parsed sheet adopted by every formula's root, rather than a copy of it in each; where
// roots cannot adopt sheets, each gets its own <style>.
let sharedStyles: CSSStyleSheet | null = null;

function styleFormulaRoot(root: ShadowRoot) {
  if ("adoptedStyleSheets" in root && typeof CSSStyleSheet.prototype.replaceSync === "function") {
    if (!sharedStyles) {
      sharedStyles = new CSSStyleSheet();
      sharedStyles.replaceSync(FORMULA_STYLES);
    }
    root.adoptedStyleSheets = [sharedStyles];
    return;
  }
  const style = document.createElement("style");
  style.textContent = FORMULA_STYLES;
  root.append(style);
}

function shadowFormula(latex: string): HTMLElement {
  const formula = element("equation-formula");
  const output = document.createElement("div");
  render(output, latex);
  const root = formula.attachShadow({ mode: "open" });
  styleFormulaRoot(root);
  root.append(output);
  return formula;
}

export async function typeset(element: HTMLElement, latex: string) {
  await loadKatex();
  render(element, latex);
}

// Typesetting a hundred formulas would hold up a document's first paint for a long while, so new
// formulas are typeset after it, in slices short enough to leave the page free between them. A
// formula that grows on being typeset asks page layout to measure it again (`watchBlockSize`).
const SLICE_MS = 8;
const waiting = new Set<EquationView>();
let sliceQueued = false;

function typesetLater(view: EquationView) {
  waiting.add(view);
  if (sliceQueued) return;
  sliceQueued = true;
  void loadKatex().then(() => {
    // Every waiting view may be gone by the time the typesetter arrives (a closed tab).
    if (waiting.size === 0) sliceQueued = false;
    else requestAnimationFrame(() => setTimeout(typesetSlice, 0));
  });
}

function typesetSlice() {
  const end = performance.now() + SLICE_MS;
  for (const view of waiting) {
    waiting.delete(view);
    view.showFormula();
    if (performance.now() >= end) break;
  }
  if (waiting.size > 0) setTimeout(typesetSlice, 0);
  else sliceQueued = false;
}

const element = (className: string, tag = "div") => {
  const made = document.createElement(tag);
  made.className = className;
  return made;
};

const EVENTS_FOR_THE_EDITOR = new Set(["mousedown", "copy", "cut", "paste", "drop", "dragover", "dragenter"]);

class EquationView implements NodeView {
  dom = element("node-equation");
  private readonly block = element("equation-block");
  private field: HTMLTextAreaElement | null = null;
  // Enter and Escape close the field themselves; the blur its removal causes must not write again.
  private closing = false;
  private readonly unwatch: () => void;

  constructor(
    private node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {
    const wrapper = document.createElement("div");
    wrapper.setAttribute("data-node-view-wrapper", "");
    wrapper.setAttribute("data-type", "equation");
    wrapper.style.whiteSpace = "normal";
    wrapper.append(this.block);
    this.dom.append(wrapper);
    this.block.addEventListener("dblclick", () => this.field || this.startEditing());
    if (this.latex === "") this.startEditing();
    else typesetLater(this);
    this.unwatch = watchBlockSize(view, this.dom);
  }

  private get latex() {
    return attrText(this.node.attrs.latex);
  }

  showFormula() {
    if (katex === undefined) return typesetLater(this);
    this.block.title = "Double-click to edit equation";
    this.block.replaceChildren(shadowFormula(this.latex));
  }

  private startEditing() {
    waiting.delete(this);
    this.closing = false;
    const edit = element("equation-edit");
    const caption = element("equation-edit-caption");
    caption.textContent = "LaTeX Equation (Enter to confirm, Shift+Enter for newline)";
    const field = document.createElement("textarea");
    field.rows = 3;
    field.spellcheck = false;
    field.placeholder = "Enter LaTeX (e.g., \\frac{a}{b})";
    field.value = this.latex;
    field.addEventListener("keydown", this.onKeyDown);
    field.addEventListener("blur", () => this.closing || this.close(true));
    edit.append(caption, field);
    this.block.removeAttribute("title");
    this.block.replaceChildren(edit);
    this.field = field;
    // A view made for a new node is not in the page yet.
    queueMicrotask(() => {
      if (this.field !== field) return;
      field.focus();
      field.select();
    });
  }

  private close(write: boolean) {
    const field = this.field;
    if (!field) return;
    this.closing = true;
    this.field = null;
    const pos = this.getPos();
    if (write && field.value !== this.latex && pos !== undefined) {
      this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, latex: field.value }));
    }
    this.showFormula();
  }

  private onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      this.close(true);
    } else if (event.key === "Escape") {
      event.preventDefault();
      this.close(false);
    }
  };

  update(node: PMNode) {
    if (node.type !== this.node.type) return false;
    const changed = attrText(node.attrs.latex) !== this.latex;
    this.node = node;
    // While the field is open it keeps what is being typed.
    if (changed && !this.field && !waiting.has(this)) this.showFormula();
    return true;
  }

  // The field takes its own events; a press still selects the block, clipboard events and drops
  // reach the editor, and the block itself is not dragged.
  stopEvent(event: Event) {
    const dragging = event.type.startsWith("drag") || event.type === "drop";
    if ((event.target as HTMLElement | null)?.tagName === "TEXTAREA" && !dragging) return true;
    if (dragging && event.target === this.dom) event.preventDefault();
    return !EVENTS_FOR_THE_EDITOR.has(event.type);
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    waiting.delete(this);
    this.unwatch();
  }
}

export const Equation = ownNode(
  {
    name: "equation",
    dataType: "equation",
    attributes: { latex: { default: DEFAULT_LATEX } },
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
    addNodeView() {
      return ({ node, view, getPos }) => new EquationView(node, view, getPos);
    },
  },
);
