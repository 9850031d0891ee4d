import {
  CommandManager,
  Extension,
  createChainableState,
  getExtensionField,
  getSchemaTypeByName,
  sortExtensions,
  type Editor,
  type ExtendedRegExpMatchArray,
  type PasteRule,
} from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode, type ResolvedPos } from "@tiptap/pm/model";
import { EditorState, Plugin, PluginKey } from "@tiptap/pm/state";
import { isInTable } from "@tiptap/pm/tables";
import { isLongPaste, landsInPieces, pasteInPieces, pasteWhenMarked } from "./longPaste";

// The paste rules of the editor's extensions ("**bold**", "`code`", addresses as links...) run
// here on the pasted piece, each text block in a document of its own, before the piece goes in.
// The editor's own way ran them on the whole document after the paste, one step per match: a
// long pasted Markdown text held the window for seconds.

type Event = { paste: ClipboardEvent | null; drop: DragEvent | null };

function matchesOf(text: string, rule: PasteRule, event: ClipboardEvent | null): ExtendedRegExpMatchArray[] {
  if (rule.find instanceof RegExp) return [...text.matchAll(rule.find)];
  return (rule.find(text, event) ?? []).map((found) => {
    const match: ExtendedRegExpMatchArray = [found.text];
    match.index = found.index;
    match.input = text;
    match.data = found.data;
    if (found.replaceWith) match.push(found.replaceWith);
    return match;
  });
}

// A text block's whole text, as a rule reads it; null where an inline node holds text of its own,
// which a rule also reads alone.
const texts = new WeakMap<PMNode, string | null>();
function wholeTextOf(block: PMNode): string | null {
  let text = texts.get(block);
  if (text === undefined) {
    let own = false;
    block.forEach((node) => void (own ||= node.isInline && !node.isText && !node.isLeaf));
    text = own ? null : block.textBetween(0, block.content.size, undefined, "\ufffc");
    texts.set(block, text);
  }
  return text;
}

// One rule on one text block, the block's whole text being pasted text. Null when a match was
// refused: the editor then drops the rule's changes to the whole paste.
function ruleOnBlock(editor: Editor, rule: PasteRule, block: PMNode, event: Event): PMNode | null {
  // Most pasted blocks hold no match of most rules.
  const { find } = rule;
  if (find instanceof RegExp && wholeTextOf(block)?.search(find) === -1) return block;
  const doc = block.type.schema.topNodeType.create(null, block);
  const end = block.content.size;
  let state: EditorState | undefined;
  let refused = false;
  doc.nodesBetween(0, end, (node, pos) => {
    if (node.isText || node.type.spec.code || !(node.isTextblock || node.isInline)) return;
    const from = Math.max(0, pos);
    const to = Math.min(end, pos + node.content.size);
    if (from >= to) return;
    for (const match of matchesOf(node.textBetween(from - pos, to - pos, undefined, "\ufffc"), rule, event.paste)) {
      if (match.index === undefined) continue;
      if (!state) {
        const made = EditorState.create({ doc });
        state = createChainableState({ state: made, transaction: made.tr });
      }
      const { tr } = state;
      const start = from + match.index + 1;
      const commands = () => new CommandManager({ editor, state: state! });
      const done = rule.handler({
        state,
        range: { from: tr.mapping.map(start), to: tr.mapping.map(start + match[0].length) },
        match,
        get commands() {
          return commands().commands;
        },
        chain: () => commands().chain(),
        can: () => commands().can(),
        pasteEvent: event.paste,
        dropEvent: event.drop,
      });
      if (done === null) refused = true;
    }
  });
  if (refused) return null;
  return state ? state.tr.doc.firstChild! : block;
}

function textBlocksOf(content: Fragment, found: PMNode[] = []): PMNode[] {
  content.forEach((node) => {
    if (node.isTextblock) found.push(node);
    else if (!node.isLeaf) textBlocksOf(node.content, found);
  });
  return found;
}

function withTextBlocks(content: Fragment, blocks: PMNode[], next = { at: 0 }): Fragment {
  const nodes: PMNode[] = [];
  content.forEach((node) => {
    if (node.isTextblock) nodes.push(blocks[next.at++]);
    else nodes.push(node.isLeaf ? node : node.copy(withTextBlocks(node.content, blocks, next)));
  });
  return Fragment.from(nodes);
}

// The rules run on a pasted piece's text blocks, a rule at a time, for as long as `more` allows at
// a go: a long piece is marked over several of the page's turns.
export class Marking {
  private blocks: PMNode[];
  private readonly before: PMNode[];
  private rule = 0;
  private next: PMNode[] = [];

  constructor(
    private readonly editor: Editor,
    private readonly rules: PasteRule[],
    private readonly slice: Slice,
    private readonly content: Fragment,
    private readonly event: Event,
  ) {
    this.blocks = this.before = textBlocksOf(content);
    if (this.blocks.length === 0) this.rule = rules.length;
  }

  // True once every rule has run.
  run(more: () => boolean): boolean {
    while (this.rule < this.rules.length && more()) {
      const block = ruleOnBlock(this.editor, this.rules[this.rule], this.blocks[this.next.length], this.event);
      if (block === null) this.ruleDone(false);
      else if (this.next.push(block) === this.blocks.length) this.ruleDone(true);
    }
    return this.rule === this.rules.length;
  }

  // A refused match drops the rule's changes to the whole piece.
  private ruleDone(kept: boolean) {
    if (kept) this.blocks = this.next;
    this.next = [];
    this.rule++;
  }

  marked(): Slice {
    const { blocks, before, slice, content } = this;
    if (blocks.every((block, i) => block === before[i])) return slice;
    const marked = withTextBlocks(content, blocks);
    return new Slice(content === slice.content ? marked : marked.firstChild!.content, slice.openStart, slice.openEnd);
  }
}

// Text without a block of its own goes into the block it is put in, unless that holds code.
function markingOf(editor: Editor, rules: PasteRule[], slice: Slice, into: ResolvedPos | null, event: Event): Marking | null {
  const inline = slice.content.firstChild?.isInline ?? false;
  if (inline && (!into || into.parent.type.spec.code)) return null;
  const content = inline ? Fragment.from(editor.schema.nodes.paragraph.create(null, slice.content)) : slice.content;
  return new Marking(editor, rules, slice, content, event);
}

function markedSlice(editor: Editor, rules: PasteRule[], slice: Slice, into: ResolvedPos | null, event: Event): Slice {
  const marking = markingOf(editor, rules, slice, into, event);
  if (!marking) return slice;
  marking.run(() => true);
  return marking.marked();
}

function pasteRulesOf(editor: Editor): PasteRule[] {
  const { extensionManager, schema } = editor;
  // The order the editor gives their plugins.
  return sortExtensions([...extensionManager.extensions].reverse()).flatMap((extension) => {
    const context = { name: extension.name, options: extension.options, storage: editor.extensionStorage[extension.name as keyof typeof editor.extensionStorage], editor, type: getSchemaTypeByName(extension.name, schema) };
    const add = getExtensionField<() => PasteRule[]>(extension, "addPasteRules", context);
    return add?.() ?? [];
  });
}

export const PastedMarks = Extension.create({
  name: "pastedMarks",
  // Its paste handler takes a long piece over: after the handlers of other extensions, which may
  // take the paste as something else (a numbered list in plain text).
  priority: 1,
  // In place of the editor's own way, which is left out of the editor's plugins.
  onBeforeCreate() {
    this.editor.setOptions({ enablePasteRules: false });
  },
  addProseMirrorPlugins() {
    const { editor } = this;
    let rules: PasteRule[] | undefined;
    // What the last paste or drop event said of the piece about to be read: where it goes in, and
    // whether it was copied from an editor like this one or dragged within it, which the editor
    // leaves alone. A paste made by a script has no event.
    let seen: { event: Event; into: ResolvedPos | null; fromEditor: boolean } | null = null;
    // A long pasted piece left unmarked for the paste handler, and what the event said of it.
    let long: { event: Event; into: ResolvedPos | null } | null = null;
    return [
      new Plugin({
        key: new PluginKey("pastedMarks"),
        props: {
          handleDOMEvents: {
            paste: (view, paste) => {
              const fromEditor = paste.clipboardData?.getData("text/html").includes("data-pm-slice") ?? false;
              seen = { event: { paste, drop: null }, into: view.state.selection.$from, fromEditor };
              return false;
            },
            drop: (view, drop) => {
              const at = view.posAtCoords({ left: drop.clientX, top: drop.clientY });
              seen = { event: { paste: null, drop }, into: at ? view.state.doc.resolve(at.pos) : null, fromEditor: view.dragging !== null };
              return false;
            },
          },
          transformPasted: (slice, view) => {
            const { event, into, fromEditor } = seen ?? { event: { paste: null, drop: null }, into: view.state.selection.$from, fromEditor: false };
            seen = null;
            long = null;
            if (fromEditor) return slice;
            // Into a table, the table's own paste handler may take the piece as it stands (into the
            // selected cells), on its own test of where the selection is.
            if (event.paste && isLongPaste(slice) && !isInTable(view.state)) {
              long = { event, into };
              return slice;
            }
            rules ??= pasteRulesOf(editor);
            return markedSlice(editor, rules, slice, into, event);
          },
          handlePaste: (view, _event, slice) => {
            const pending = long;
            long = null;
            if (!pending) {
              if (!landsInPieces(slice) || isInTable(view.state)) return false;
              pasteInPieces(editor, view.state.tr.replaceSelection(slice));
              return true;
            }
            rules ??= pasteRulesOf(editor);
            const marking = markingOf(editor, rules, slice, pending.into, pending.event);
            if (!marking) return false;
            void pasteWhenMarked(editor, marking);
            return true;
          },
        },
      }),
    ];
  },
});
