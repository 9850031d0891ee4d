import { Extension, type Editor } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorView } from "@tiptap/pm/view";
import {
  assignPageBreaks,
  clearPageBreakMarks,
  findStraddlingBlock,
  lineStartBelow,
  measureBlock,
  pageBreakMargin,
  type BlockBox,
} from "./pagination";
import { validCuts } from "./splitHalves";

export interface PaginationHooks {
  contentHeight(): number;
  breakGap(): number;
  isDocLayout(): boolean;
  scale(): number;
  onPageCount(pages: number): void;
}

export interface PageBreakStorage {
  running: boolean;
  currentPages: number;
  hooks: PaginationHooks | null;
}

export const MAX_SPLITS_PER_PASS = 10;
export const pageBreakKey = new PluginKey<number[]>("pageBreak");

// Where the pass cut paragraphs, mapped through every change of the document.
export const pageCuts = (state: EditorState): number[] => pageBreakKey.getState(state) ?? [];
export const pageBreakStorage = (editor: Editor) => (editor.storage as unknown as { pageBreak: PageBreakStorage }).pageBreak;
// Laid out in pages: each change of the document lays the pages after it out again.
export const inPages = (editor: Editor) => pageBreakStorage(editor)?.hooks?.isDocLayout() ?? false;

type CutChange = { add: number } | { clear: true };

interface ObservedView {
  domObserver: { stop(): void; start(): void };
}

// Page-break marks are layout, not edits: ProseMirror's DOM watch is paused while they change.
// Seen, they would also have the view read the document back from every block between the first
// and the last one changed: the whole of a long one.
function unobserved(view: EditorView, change: () => void) {
  const observer = (view as unknown as ObservedView).domObserver;
  observer.stop();
  try {
    change();
  } finally {
    observer.start();
  }
}

// Pagination changes stay out of the undo history.
const layoutOnly = (tr: Transaction, change?: CutChange) => tr.setMeta("addToHistory", false).setMeta(pageBreakKey, change ?? {});

const topLevelTextblockAt = (view: EditorView, block: HTMLElement) => {
  try {
    const $pos = view.state.doc.resolve(view.posAtDOM(block, 0));
    return $pos.depth === 1 && $pos.parent.isTextblock ? $pos : null;
  } catch {
    return null;
  }
};

// Cut paragraphs whose second half no longer opens a page are joined again.
function rejoinStaleHalves(view: EditorView): boolean {
  const cuts = validCuts(view.state.doc, pageCuts(view.state));
  if (cuts.length === 0) return false;
  const blocks = view.dom.children;
  const joins = cuts.filter((cut) => {
    const block = blocks[view.state.doc.resolve(cut).index(0)] as HTMLElement | undefined;
    return block !== undefined && pageBreakMargin(block) === 0;
  });
  if (joins.length === 0) return false;
  joinAt(view, joins);
  return true;
}

function joinAt(view: EditorView, boundaries: number[]) {
  const tr = view.state.tr;
  for (const boundary of [...boundaries].sort((a, b) => b - a)) tr.join(boundary);
  view.dispatch(layoutOnly(tr));
}

// Joins every cut paragraph, for leaving document layout.
export function rejoinAllHalves(view: EditorView) {
  const cuts = validCuts(view.state.doc, pageCuts(view.state));
  if (cuts.length > 0) joinAt(view, cuts);
  else if (pageCuts(view.state).length > 0) view.dispatch(layoutOnly(view.state.tr, { clear: true }));
}

function splitStraddlingBlock(view: EditorView, contentHeight: number, scale: number, boxes: readonly BlockBox[]): boolean {
  const found = findStraddlingBlock(view.dom as HTMLElement, contentHeight, boxes);
  if (!found) return false;
  const $start = topLevelTextblockAt(view, found.block);
  if (!$start) return false;
  const rect = found.block.getBoundingClientRect();
  const y = rect.top + found.fit * scale;
  const from = $start.start();
  const to = $start.end();
  if (to - from <= 1) return false;
  const measure = (pos: number) => {
    try {
      return view.coordsAtPos(pos);
    } catch {
      return null;
    }
  };
  let split = lineStartBelow(from, to, y, measure);
  if (split === null) split = view.posAtCoords({ left: rect.left + 1, top: y })?.pos ?? null;
  if (split === null || split <= from || split >= to) return false;
  return cutForPage(view, split);
}

// Cuts the top-level paragraph at `pos` and remembers the cut.
export function cutForPage(view: EditorView, pos: number): boolean {
  try {
    view.dispatch(layoutOnly(view.state.tr.split(pos, 1), { add: pos + 1 }));
    return true;
  } catch {
    return false;
  }
}

// What the pass knows of the blocks' sizes. A block keeps its size while it shows the same node
// and neither its neighbour before it (sibling rules of the style sheet) nor anything around the
// text changed, so a keystroke measures only the block typed in, and a selection change none.
class BlockSizes {
  private known = new WeakMap<HTMLElement, { node: PMNode; first: boolean; index: number; box: BlockBox }>();

  // A new look, new fonts: every block is measured again.
  forget() {
    this.known = new WeakMap();
  }

  // A block whose view changed its size by itself.
  forgetBlock(block: HTMLElement) {
    this.known.delete(block);
  }

  // The blocks' sizes, and whether any block is new, moved or of another size since the last call.
  measure(view: EditorView): { boxes: BlockBox[]; changed: boolean } {
    const doc = view.state.doc;
    if (view.dom.childElementCount !== doc.childCount) {
      return { boxes: (Array.from(view.dom.children) as HTMLElement[]).map(measureBlock), changed: true };
    }
    const boxes: BlockBox[] = new Array(doc.childCount);
    let changed = false;
    let previousSame = false;
    let block = view.dom.firstElementChild as HTMLElement | null;
    for (let index = 0; block; index++, block = block.nextElementSibling as HTMLElement | null) {
      const node = doc.child(index);
      const first = index === 0;
      const known = this.known.get(block);
      const same = known?.node === node;
      const keep = same && (first ? known.first : previousSame);
      previousSame = same;
      if (keep && known.index === index) {
        boxes[index] = known.box;
        continue;
      }
      const box = keep ? known.box : measureBlock(block);
      if (known?.index !== index || !sameBox(known.box, box)) changed = true;
      this.known.set(block, { node, first, index, box });
      boxes[index] = box;
    }
    return { boxes, changed };
  }
}

const sameBox = (a: BlockBox, b: BlockBox) => a.top === b.top && a.height === b.height && a.bottom === b.bottom;

// What a pass that left nothing more to cut worked from.
interface PassInput {
  contentHeight: number;
  breakGap: number;
}

// Views whose passes wait (`holdPageBreaks`).
const held = new WeakSet<EditorView>();

function runPass(view: EditorView, storage: PageBreakStorage, sizes: BlockSizes, last: { input: PassInput | null }) {
  const hooks = storage.hooks;
  if (storage.running || held.has(view) || !hooks || !hooks.isDocLayout()) return;
  const contentHeight = hooks.contentHeight();
  if (contentHeight <= 0) return;
  const breakGap = hooks.breakGap();
  const measured = sizes.measure(view);
  // The same blocks of the same sizes in the same places as after that pass: the marks, cuts and
  // page count it left still hold.
  const settled = last.input;
  if (!measured.changed && settled && settled.contentHeight === contentHeight && settled.breakGap === breakGap) return;
  last.input = null;
  const root = view.dom as HTMLElement;
  storage.running = true;
  let pages = storage.currentPages;
  try {
    unobserved(view, () => {
      const assign = (boxes = sizes.measure(view).boxes) => {
        pages = assignPageBreaks(root, contentHeight, breakGap, boxes);
        return boxes;
      };
      let boxes = assign(measured.boxes);
      if (rejoinStaleHalves(view)) boxes = assign();
      let splits = 0;
      while (splits < MAX_SPLITS_PER_PASS && splitStraddlingBlock(view, contentHeight, hooks.scale(), boxes)) {
        boxes = assign();
        splits++;
      }
      if (splits < MAX_SPLITS_PER_PASS) last.input = { contentHeight, breakGap };
    });
  } finally {
    storage.running = false;
  }
  if (pages !== storage.currentPages) {
    storage.currentPages = pages;
    hooks.onPageCount(pages);
  }
}

// The pass of each editor view, for blocks that report a size of their own making.
const resizedHandlers = new WeakMap<EditorView, (elements: HTMLElement[]) => void>();

// Measures the top-level blocks holding these elements again and runs a pass.
export function blocksResized(view: EditorView, elements: HTMLElement[]) {
  resizedHandlers.get(view)?.(elements);
}

// No pass runs until the answered function is called, which runs one.
export function holdPageBreaks(view: EditorView): () => void {
  held.add(view);
  return () => {
    if (held.delete(view)) blocksResized(view, []);
  };
}

export const PageBreak = Extension.create<object, PageBreakStorage>({
  name: "pageBreak",

  addStorage() {
    return { running: false, currentPages: 1, hooks: null };
  },

  addProseMirrorPlugins() {
    const storage = this.storage;
    return [
      new Plugin<number[]>({
        key: pageBreakKey,
        state: {
          init: () => [],
          apply(tr, cuts) {
            const change = tr.getMeta(pageBreakKey) as CutChange | undefined;
            if (change && "clear" in change) return [];
            let next = cuts;
            if (tr.docChanged) {
              next = cuts.flatMap((cut) => {
                const mapped = tr.mapping.mapResult(cut);
                return mapped.deleted ? [] : [mapped.pos];
              });
              next = validCuts(tr.doc, next);
            }
            if (change && "add" in change) next = [...next, change.add].sort((a, b) => a - b);
            return next;
          },
        },
        view: (editorView) => {
          const sizes = new BlockSizes();
          const last = { input: null as PassInput | null };
          const forget = () => sizes.forget();
          document.fonts?.addEventListener("loadingdone", forget);
          resizedHandlers.set(editorView, (elements) => {
            for (const element of elements) {
              let block: HTMLElement | null = element;
              while (block && block.parentElement !== editorView.dom) block = block.parentElement;
              if (block) sizes.forgetBlock(block);
            }
            runPass(editorView, storage, sizes, last);
          });
          return {
            update: (view, previous) => {
              // The same state again is the editor applying a new look (class, font, layout).
              if (view.state === previous) sizes.forget();
              runPass(view, storage, sizes, last);
            },
            destroy: () => {
              document.fonts?.removeEventListener("loadingdone", forget);
              resizedHandlers.delete(editorView);
            },
          };
        },
      }),
    ];
  },
});

// No block keeps a page-break margin.
export const dropPageBreakMarks = (view: EditorView) => unobserved(view, () => clearPageBreakMarks(view.dom as HTMLElement));

// Leaving document layout: no block keeps a page-break margin and no paragraph stays cut.
export function leaveDocumentLayout(view: EditorView) {
  dropPageBreakMarks(view);
  rejoinAllHalves(view);
}
