// Language ids of code tabs: from the file name, and guessed again from the text after each edit.

export const codeLanguages = [
  "plaintext", "markdown", "html", "css", "javascript", "typescript", "json",
  "python", "rust", "go", "sql", "yaml", "bash",
] as const;

export type CodeLanguage = (typeof codeLanguages)[number];

const BY_EXTENSION: Record<string, CodeLanguage> = {
  md: "markdown", markdown: "markdown",
  html: "html", htm: "html",
  css: "css",
  js: "javascript", jsx: "javascript",
  ts: "typescript", tsx: "typescript",
  json: "json",
  py: "python",
  rs: "rust",
  go: "go",
  sql: "sql",
  yaml: "yaml", yml: "yaml",
  sh: "bash", bash: "bash", ps1: "bash",
};

export function languageFromExtension(path: string): CodeLanguage {
  const extension = path.slice(path.lastIndexOf(".") + 1).toLowerCase();
  return BY_EXTENSION[extension] ?? "plaintext";
}

// How much of the text, from its start, the guess reads.
export const SAMPLE_LENGTH = 2000;

// The first test that holds decides; the order matters (a Python file that starts with
// "import" reads as script by the third test).
export function detectCodeLanguage(text: string, path: string): CodeLanguage {
  const sample = text.slice(0, SAMPLE_LENGTH);
  const trimmed = sample.trim();
  if (/<[A-Za-z][\s\S]*?>/.test(sample)) return "html";
  if (trimmed.startsWith("{") && trimmed.endsWith("}")) return "json";
  if (/^\s*(import|export)\s/m.test(sample) || /\b(const|let|function)\b/.test(sample)) {
    return /\.tsx?$/.test(path) ? "typescript" : "javascript";
  }
  if ((/\b(def|import)\b/.test(sample) || /\bprint\(/.test(sample)) && (/:\s*$/.test(sample) || /^\s*#/.test(sample))) {
    return "python";
  }
  if (/\bfn\b/.test(sample) || sample.includes("let mut") || /\bimpl\b/.test(sample)) return "rust";
  if (sample.includes("package main") || /\bfunc\b/.test(sample)) return "go";
  if (/^\s*(SELECT|WITH)\b/im.test(sample)) return "sql";
  if (/^\s*[\w-]+:\s/m.test(sample)) return "yaml";
  return languageFromExtension(path);
}

const ALIASES: Record<string, CodeLanguage> = { ts: "typescript", js: "javascript", yml: "yaml", shell: "bash", sh: "bash" };

export function normalizeCodeLanguage(language: string | null | undefined): CodeLanguage {
  const lower = (language ?? "").toLowerCase();
  if (lower === "") return "plaintext";
  if (lower in ALIASES) return ALIASES[lower];
  return (codeLanguages as readonly string[]).includes(lower) ? (lower as CodeLanguage) : "plaintext";
}
