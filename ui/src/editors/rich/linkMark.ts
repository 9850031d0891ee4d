import { Extension, commands as coreCommands } from "@tiptap/core";
import Link from "@tiptap/extension-link";
import type { Slice } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { ReplaceAroundStep, ReplaceStep, type Step } from "@tiptap/pm/transform";
import { isAllowedAbsoluteLink, isAllowedLink } from "../linkGuard";
import { mayHoldLink } from "./linkText";

// The window's one page holds every tab's unsaved work, so a link never loads anything in it:
// a link always opens in a new window, which the program hands to the system's browser or mail
// program, and a click follows only web and mail addresses. A relative address would point into
// the program itself, so it stays text to read.
const BLANK = "_blank";

function followLinks() {
  return new Plugin({
    key: new PluginKey("followLinks"),
    props: {
      handleClick(view, _pos, event) {
        if (event.button !== 0 || !(event.target instanceof Element)) return false;
        const link = event.target.closest("a");
        if (!link || !view.dom.contains(link)) return false;
        const href = link.getAttribute("href") ?? "";
        if (!isAllowedAbsoluteLink(href)) {
          event.preventDefault();
          return false;
        }
        window.open(href, BLANK, "noopener");
        return true;
      },
    },
  });
}

const holdsText = ({ content }: Slice) => content.textBetween(0, content.size) !== "";

// A step that may type an address: one that brings text, or ends a paragraph after it. Others
// change only marks, attributes or the blocks around text, or take text out.
const mayTypeAddress = (step: Step) =>
  (step instanceof ReplaceStep && (step.slice.openStart > 0 || step.slice.openEnd > 0 || holdsText(step.slice))) ||
  (step instanceof ReplaceAroundStep && holdsText(step.slice));

// An address becomes a link as it is typed: the editor looks at the text around every change for
// one. The look's cost grows with the square of a change's steps, and a change of style, alignment
// or heading (or its undo) over thousands of paragraphs held the window for seconds in it, for a
// change that types no address.
function linkTypedAddressesOnly() {
  return new Plugin({
    key: new PluginKey("linkTypedAddressesOnly"),
    filterTransaction(tr) {
      if (tr.docChanged && !tr.steps.some(mayTypeAddress)) tr.setMeta("preventAutolink", true);
      return true;
    },
  });
}

// Making paragraphs a list splits them as Enter does, and over thousands of paragraphs the look for
// an address held the window for seconds; it types none. Listed after the editor's own commands,
// whose toggleList it wraps.
export const ListsTypeNoAddress = Extension.create({
  name: "listsTypeNoAddress",
  addCommands() {
    return {
      toggleList: (listTypeOrName, itemTypeOrName, keepMarks, attributes) => (props) => {
        props.tr.setMeta("preventAutolink", true);
        return coreCommands.toggleList(listTypeOrName, itemTypeOrName, keepMarks, attributes)(props);
      },
    };
  },
});

export const LinkMark = Link.extend({
  addOptions() {
    return { ...this.parent!(), openOnClick: false, isAllowedUri: (url: string) => isAllowedLink(url) };
  },
  // The mark draws its attributes itself: the editor's generic drawing of them, merged one by
  // one and then into the extension's defaults, cost a long document's opening a hundred
  // milliseconds and more over its thousands of links. The element is the same, the defaults'
  // attributes first.
  addAttributes() {
    const attributes = {
      ...this.parent?.(),
      // Whatever a pasted element or a stored mark says.
      target: { default: BLANK, parseHTML: () => BLANK },
    };
    return Object.fromEntries(Object.entries(attributes).map(([name, attribute]) => [name, { ...attribute, rendered: false }]));
  },
  renderHTML({ mark: { attrs } }) {
    return ["a", { target: BLANK, rel: attrs.rel, class: attrs.class, href: isAllowedLink(attrs.href) ? attrs.href : "", title: attrs.title }, 0];
  },
  addPasteRules() {
    const rules = this.parent?.() ?? [];
    for (const rule of rules) {
      const { find } = rule;
      if (typeof find === "function") rule.find = (text, event) => (mayHoldLink(text) ? find(text, event) : []);
    }
    return rules;
  },
  addProseMirrorPlugins() {
    return [linkTypedAddressesOnly(), ...(this.parent?.() ?? []), followLinks()];
  },
});
