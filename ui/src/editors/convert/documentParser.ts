import { DOMParser as DocumentParser, type Schema, type TagParseRule } from "@tiptap/pm/model";

// The editor's parser tries each element against its rules' selectors one by one until one
// matches: over fifty here, most of them for elements of the program's own blocks, tried on every
// paragraph, link and list item of a long text. This one tries an element only against the rules
// whose selector can match its name; the others cannot, so it reads the same document.

// A tag name with attribute tests and nothing else: it can match no element of another name.
const NAMED = /^([a-z][a-z0-9-]*)(?:\[[^\]]*\])*$/i;

interface MatchContext {
  matchesContext(context: string): boolean;
}

// The library keeps its tag rules, in order of precedence, in a member of its own.
const tagRules = (parser: DocumentParser) => (parser as unknown as { tags: TagParseRule[] }).tags;

class NameIndexedParser extends DocumentParser {
  // Of the tag rules, the places of those that name an element, by that name, and of the others.
  private readonly named = new Map<string, number[]>();
  private readonly unnamed: number[] = [];
  // The places of the rules an element of a name can match, in order, once worked out.
  private readonly candidates = new Map<string, number[]>();

  constructor(schema: Schema) {
    super(schema, DocumentParser.fromSchema(schema).rules);
    tagRules(this).forEach((rule, index) => {
      const name = NAMED.exec(rule.tag)?.[1].toLowerCase();
      if (name === undefined) this.unnamed.push(index);
      else this.named.set(name, [...(this.named.get(name) ?? []), index]);
    });
  }

  private candidatesFor(name: string): number[] {
    let places = this.candidates.get(name);
    if (places === undefined) {
      places = [...(this.named.get(name) ?? []), ...this.unnamed].sort((a, b) => a - b);
      this.candidates.set(name, places);
    }
    return places;
  }

  // The library's own matching, over the candidates only.
  matchTag(dom: HTMLElement, context: MatchContext, after?: TagParseRule): TagParseRule | undefined {
    const tags = tagRules(this);
    const start = after ? tags.indexOf(after) + 1 : 0;
    for (const index of this.candidatesFor(dom.localName.toLowerCase())) {
      if (index < start) continue;
      const rule = tags[index];
      if (!dom.matches(rule.tag) || (rule.namespace !== undefined && dom.namespaceURI !== rule.namespace)) continue;
      if (rule.context && !context.matchesContext(rule.context)) continue;
      if (rule.getAttrs) {
        const attrs = rule.getAttrs(dom);
        if (attrs === false) continue;
        rule.attrs = attrs || undefined;
      }
      return rule;
    }
    return undefined;
  }
}

const parsers = new WeakMap<Schema, DocumentParser>();

// The parser for documents read from files, one per schema.
export function documentParser(schema: Schema): DocumentParser {
  let parser = parsers.get(schema);
  if (parser === undefined) parsers.set(schema, (parser = new NameIndexedParser(schema)));
  return parser;
}
