// A Markdown file's front matter: a block between "---" lines at its very start (closed by "---"
// or "..."), with the blank lines after it. It is no document text: the editor shows the rest,
// and the block is written back before it byte for byte. A rule followed by a blank line opens
// the text itself, not front matter.
const FRONT_MATTER = /^---[ \t]*\r?\n(?:(?![ \t]*\r?\n)[^]*?\r?\n)?(?:---|\.\.\.)[ \t]*(?:\r?\n|$)(?:[ \t]*\r?\n)*/;

export function splitFrontMatter(text: string): { frontMatter: string; body: string } {
  const frontMatter = FRONT_MATTER.exec(text)?.[0] ?? "";
  return { frontMatter, body: text.slice(frontMatter.length) };
}
