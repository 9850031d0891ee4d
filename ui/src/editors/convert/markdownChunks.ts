// The Markdown converter cuts what it has read off the front of the text at every block, and
// the page's script engine copies the rest of the text each time: a long document takes
// quadratic time. A document is therefore converted in pieces of about a kilobyte, cut only
// where no block can run on: at blank lines followed by a line that starts a new paragraph or
// heading, never inside a fenced code block. Documents whose blocks can reach across blank
// lines in other ways (reference link definitions, raw HTML blocks that end at a marker) are
// converted whole.

export const CHUNK_SIZE = 1024;

const REACHES_ACROSS = /^ {0,3}(\[[^\]\n]+\]:|<(!|\?|pre|script|style|textarea))/im;
const FENCE = /^ {0,3}(`{3,}|~{3,})/;
// A line that can only start a paragraph or a heading: no indent, list marker, quote, table,
// fence, raw HTML or other block opener.
const STARTS_PARAGRAPH = /^[^\s\-+*>|`~<\d=_]/;

// The chunks come one at a time as they are found: converting in slices, the first slice does not
// wait for the whole text to be cut.
export function* markdownChunks(markdown: string, size = CHUNK_SIZE): Generator<string> {
  if (markdown.length <= size || REACHES_ACROSS.test(markdown)) {
    yield markdown;
    return;
  }
  const lines = markdown.split("\n");
  let start = 0;
  let length = 0;
  let fence: string | null = null;
  let blank = false;
  for (let index = 0; index < lines.length; index++) {
    const line = lines[index];
    if (index > start && blank && fence === null && length >= size && STARTS_PARAGRAPH.test(line)) {
      yield lines.slice(start, index).join("\n");
      start = index;
      length = 0;
    }
    length += line.length + 1;
    const mark = FENCE.exec(line)?.[1];
    if (mark && fence === null) fence = mark;
    else if (mark && fence !== null && mark[0] === fence[0] && mark.length >= fence.length && line.trim() === mark) fence = null;
    blank = line.trim() === "";
  }
  yield lines.slice(start).join("\n");
}
