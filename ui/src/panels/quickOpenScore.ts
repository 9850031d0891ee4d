import { flattenFiles, type TreeEntry } from "../workspace";

export interface QuickOpenResult {
  file: TreeEntry;
  // The path relative to the workspace.
  text: string;
  score: number;
}

const BLANK_LIMIT = 12;
const RESULT_LIMIT = 14;

// Characters of the query found in order; 4 for one right where the search stood, 1 otherwise,
// less 0.05 for every character the text has beyond the query. Null when not every character is found.
export function scoreText(text: string, query: string): number | null {
  const haystack = text.toLowerCase();
  const needle = query.toLowerCase();
  let position = 0;
  let score = 0;
  for (const character of needle) {
    const found = haystack.indexOf(character, position);
    if (found < 0) return null;
    score += found === position ? 4 : 1;
    position = found + character.length;
  }
  return score - 0.05 * (text.length - query.length);
}

export function scoreQuickOpen(tree: readonly TreeEntry[], rootPath: string | null, query: string): QuickOpenResult[] {
  const prefix = rootPath === null ? null : `${rootPath}/`;
  const candidates = flattenFiles(tree).map((file) => ({
    file,
    text: prefix === null ? file.path : file.path.replace(prefix, ""),
    score: 0,
  }));
  if (query.trim() === "") return candidates.slice(0, BLANK_LIMIT);
  const scored: QuickOpenResult[] = [];
  for (const candidate of candidates) {
    const score = scoreText(candidate.text, query);
    if (score !== null) scored.push({ ...candidate, score });
  }
  // Array sort is stable: equal scores keep tree order.
  return scored.sort((a, b) => b.score - a.score).slice(0, RESULT_LIMIT);
}
