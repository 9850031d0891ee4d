import { describe, expect, it } from "vitest";
import { detectCodeLanguage, languageFromExtension, normalizeCodeLanguage } from "./codeLanguage";

describe("languageFromExtension", () => {
  it.each([
    ["notes/a.md", "markdown"], ["A.MARKDOWN", "markdown"], ["x.htm", "html"], ["x.HTML", "html"], ["s.css", "css"],
    ["a.js", "javascript"], ["a.jsx", "javascript"], ["a.ts", "typescript"], ["a.TSX", "typescript"], ["d.json", "json"],
    ["p.py", "python"], ["m.rs", "rust"], ["m.go", "go"], ["q.sql", "sql"], ["c.yml", "yaml"], ["c.yaml", "yaml"],
    ["r.sh", "bash"], ["r.bash", "bash"], ["r.ps1", "bash"], ["r.txt", "plaintext"], ["Makefile", "plaintext"],
    ["dir.js/Makefile", "plaintext"], ["archive.tar.gz", "plaintext"],
  ])("%s is %s", (path, language) => {
    expect(languageFromExtension(path)).toBe(language);
  });
});

describe("detectCodeLanguage", () => {
  it.each([
    ["a tag anywhere", "x = 1 <div>", "a.py", "html"],
    ["a tag wins over an object", '{ "a": "<b>" }', "d.json", "html"],
    ["an object", '  {\n "a": 1\n}\n', "d.txt", "json"],
    ["an array falls to the extension", "[1, 2]", "d.json", "json"],
    ["script word in a .ts file", "const a = 1", "a.ts", "typescript"],
    ["script word elsewhere", "const a = 1", "a.sh", "javascript"],
    ["Python import reads as script", "import os\n\ndef main():\n    pass\n", "a.py", "javascript"],
    ["Python by def and colon", "def main():\n    print(1)\nif x:", "a.txt", "python"],
    ["Python by print and comment", "# tool\nprint(1)\n", "a.txt", "python"],
    ["def without colon or comment", "def main()\n  x\n", "a.rb", "plaintext"],
    ["Rust", "fn main() {\n  println!(\"hi\");\n}", "a.txt", "rust"],
    ["Rust with let reads as script", "fn main() { let x = 1; }", "a.rs", "javascript"],
    ["Go", "package main\n\nfunc main() {}\n", "a.txt", "go"],
    ["SQL in any case", "  select * from t;\n", "a.txt", "sql"],
    ["SQL after a line", "-- q\nWITH x AS (SELECT 1) SELECT * FROM x", "a.txt", "sql"],
    ["YAML", "name: build\nsteps:\n  - run: x\n", "a.txt", "yaml"],
    ["nothing matches", "hello world", "a.go", "go"],
    ["only the first 2000 characters count", `${"x ".repeat(1000)}<div>`, "a.css", "css"],
  ])("%s", (_name, text, path, language) => {
    expect(detectCodeLanguage(text, path)).toBe(language);
  });
});

describe("normalizeCodeLanguage", () => {
  it.each([
    ["", "plaintext"], [undefined, "plaintext"], ["TS", "typescript"], ["js", "javascript"], ["yml", "yaml"],
    ["shell", "bash"], ["sh", "bash"], ["Rust", "rust"], ["cobol", "plaintext"],
  ])("%s gives %s", (language, normalized) => {
    expect(normalizeCodeLanguage(language)).toBe(normalized);
  });
});
