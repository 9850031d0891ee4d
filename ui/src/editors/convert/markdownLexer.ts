import { Lexer, type MarkedOptions, type Token } from "marked";

// Before reading a text's emphasis the converter masks its links, code spans and tags with a
// pattern that uses look-behind and back-references. This page's script engine cannot compile
// such a pattern: it interprets it, mapping fresh memory for every match, and on a long document
// that took half the conversion. Code spans and the look-behinds need a backtick, so in a text
// without one the pattern matches exactly what its link and tag parts match, which compile.
const WITHOUT_BACKTICKS = /\[[^[\]`]*?\]\((?:\\[\s\S]|[^\\()]|\((?:\\[\s\S]|[^\\()])*\))*\)|<(?! )[^<>]*?>/g;

export class MaskPattern extends RegExp {
  exec(text: string): RegExpExecArray | null {
    if (text.includes("`")) return super.exec(text);
    WITHOUT_BACKTICKS.lastIndex = this.lastIndex;
    const match = WITHOUT_BACKTICKS.exec(text);
    this.lastIndex = WITHOUT_BACKTICKS.lastIndex;
    return match;
  }
}

// The converter's lexer with that mask (its `provideLexer` hook); all else as the converter sets it up.
export function compiledMaskLexer(this: { block?: boolean }) {
  const block = this.block !== false;
  return <P, R>(src: string, options?: MarkedOptions<P, R>): Token[] => {
    const lexer = new Lexer(options);
    const { rules } = lexer.options.tokenizer!;
    rules.inline = { ...rules.inline, blockSkip: new MaskPattern(rules.inline.blockSkip) };
    return block ? lexer.lex(src) : lexer.inlineTokens(src);
  };
}
