// Word counts, readability figures and goal progress of the status bar.

export interface ReadabilityStats {
  words: number;
  sentences: number;
  syllables: number;
  complexWords: number;
  fleschKincaid: number;
  gunningFog: number;
  fleschEase: number;
  readingTime: number;
  level: string;
}

export interface GoalProgress {
  count: number;
  goal: number;
  percent: number;
  remaining: number;
  complete: boolean;
}

export const WORDS_PER_MINUTE = 238;

// One decimal, halves towards positive infinity.
const round1 = (x: number) => Math.round(10 * x) / 10;

const EMPTY_STATS: ReadabilityStats = {
  words: 0,
  sentences: 0,
  syllables: 0,
  complexWords: 0,
  fleschKincaid: 0,
  gunningFog: 0,
  fleschEase: 100,
  readingTime: 0,
  level: "N/A",
};

export function countSyllables(word: string): number {
  let letters = word.toLowerCase().replace(/[^a-z]/g, "");
  if (letters.length <= 3) return 1;
  letters = letters.replace(/(?:[^laeiouy]es|ed|[^laeiouy]e)$/, "").replace(/^y/, "");
  return letters.match(/[aeiouy]{1,2}/g)?.length ?? 1;
}

export function readingLevel(grade: number): string {
  if (grade <= 5) return "Elementary";
  if (grade <= 12) return `Grade ${Math.round(grade)}`;
  if (grade <= 16) return "College";
  return "Graduate";
}

// What readability figures are made of, counted over a text; the tallies of a text's pieces add
// up to the whole text's when it is cut only before white space, so that no word is cut. A
// sentence cut in two is counted once: each piece knows whether it starts or ends inside one.
export interface ReadabilityTally {
  blank: boolean;
  sentences: number;
  words: number;
  syllables: number;
  complexWords: number;
  startsInSentence: boolean;
  endsInSentence: boolean;
}

const SENTENCE_ENDS = /[.!?]+/;
const inSentence = (fragment: string) => fragment.trim() !== "";

export function readabilityTally(text: string): ReadabilityTally {
  const words = text.split(/\s+/).filter((piece) => /[a-zA-Z]/.test(piece));
  let syllables = 0;
  let complexWords = 0;
  for (const word of words) {
    const count = countSyllables(word);
    syllables += count;
    if (count >= 3) complexWords++;
  }
  const fragments = text.split(SENTENCE_ENDS);
  return {
    blank: text.trim() === "",
    sentences: fragments.filter(inSentence).length,
    words: words.length,
    syllables,
    complexWords,
    startsInSentence: inSentence(fragments[0]),
    endsInSentence: inSentence(fragments[fragments.length - 1]),
  };
}

export const addTallies = (a: ReadabilityTally, b: ReadabilityTally): ReadabilityTally => ({
  blank: a.blank && b.blank,
  sentences: a.sentences + b.sentences - (a.endsInSentence && b.startsInSentence ? 1 : 0),
  startsInSentence: a.blank ? b.startsInSentence : a.startsInSentence,
  endsInSentence: b.blank ? a.endsInSentence : b.endsInSentence,
  words: a.words + b.words,
  syllables: a.syllables + b.syllables,
  complexWords: a.complexWords + b.complexWords,
});

export function readabilityOf(tally: ReadabilityTally): ReadabilityStats {
  if (tally.blank) return { ...EMPTY_STATS };
  const { syllables, complexWords } = tally;
  const sentences = tally.sentences || 1;
  const n = tally.words || 1;
  const perSentence = n / sentences;
  const perWord = syllables / n;
  const fleschKincaid = Math.max(0, round1(0.39 * perSentence + 11.8 * perWord - 15.59));
  return {
    words: n,
    sentences,
    syllables,
    complexWords,
    fleschKincaid,
    gunningFog: Math.max(0, round1(0.4 * (perSentence + (100 * complexWords) / n))),
    fleschEase: Math.min(100, Math.max(0, round1(206.835 - 1.015 * perSentence - 84.6 * perWord))),
    readingTime: Math.max(1, Math.ceil(n / WORDS_PER_MINUTE)),
    level: readingLevel(fleschKincaid),
  };
}

export const computeReadability = (text: string): ReadabilityStats => readabilityOf(readabilityTally(text));

// The number of runs of non-white-space characters, without building the list of words.
export function countWords(text: string): number {
  const word = /\S+/g;
  let count = 0;
  while (word.exec(text) !== null) count++;
  return count;
}

// The texts of an editor document tree in order. A rich document file keeps its document under
// an object-valued `content` beside its page settings: that is descended into as well.
function collectTexts(node: unknown, into: string[]) {
  if (Array.isArray(node)) {
    for (const child of node) collectTexts(child, into);
    return;
  }
  if (typeof node !== "object" || node === null) return;
  const { text, content } = node as { text?: unknown; content?: unknown };
  if (typeof text === "string") into.push(text);
  else if (typeof content === "object") collectTexts(content, into);
}

// The tree's texts joined by single spaces, or null when the text is not a JSON object or list.
function jsonTreeText(content: string): string | null {
  if (!/^\s*[[{]/.test(content)) return null;
  try {
    const texts: string[] = [];
    collectTexts(JSON.parse(content), texts);
    return texts.join(" ");
  } catch {
    return null;
  }
}

// The plain text of what a rich editor holds: a document's texts, or markup without its tags.
export function documentText(content: string): string {
  return jsonTreeText(content) ?? content.replace(/<[^>]*>/g, "").replace(/&nbsp;/g, " ");
}

const RICH_FILE = /\.(tgd|tvd)$/i;

// The text whose words a file counts as saved: a rich document file its text, anything else its raw text.
export function fileWordText(path: string, content: string): string {
  if (RICH_FILE.test(path)) {
    const text = jsonTreeText(content);
    if (text !== null && text.trim() !== "") return text;
  }
  return content;
}

const wholeOrZero = (value: number) => (Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

export function goalProgress(count: number, goal: number): GoalProgress {
  const words = wholeOrZero(count);
  const target = wholeOrZero(goal);
  return {
    count: words,
    goal: target,
    percent: target > 0 ? Math.min(100, Math.round((words / target) * 100)) : 0,
    remaining: Math.max(0, target - words),
    complete: target > 0 && words >= target,
  };
}

// A goal as typed: a decimal whole number from the start of the entry; null when that is not above 0.
export function parseGoalEntry(entry: string): number | null {
  const value = Number.parseInt(entry, 10);
  return value > 0 ? value : null;
}
