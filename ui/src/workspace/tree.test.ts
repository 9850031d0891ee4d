import { normalizePath, joinWorkspacePath, pathBaseName, pathDirName, fileKindOf } from "./paths";
import { flattenFiles, normalizeTree, uniqueFileName, type TreeEntry } from "./tree";

const file = (path: string): TreeEntry => ({ children: [], isDirectory: false, name: path.split("/").pop()!, path });
const dir = (path: string, children: TreeEntry[]): TreeEntry => ({ children, isDirectory: true, name: path.split("/").pop()!, path });

describe("paths", () => {
  it.each([
    [normalizePath("C:\\ws\\\\a//b.md"), "C:/ws/a/b.md"],
    [joinWorkspacePath("/ws/", "", "/notes/", "a.md"), "/ws/notes/a.md"],
    [pathBaseName("/ws/notes/"), "notes"],
    [pathBaseName("/"), "/"],
    [pathDirName("/ws/a.md"), "/ws"],
    [pathDirName("a.md"), "a.md"],
    [fileKindOf("/ws/README.MD"), "markdown"],
    [fileKindOf("/ws/app.TSX"), "code"],
    [fileKindOf("/ws/book.tgd"), "text"],
    [fileKindOf("/ws/Makefile"), "text"],
  ])("%j is %j", (actual, expected) => {
    expect(actual).toBe(expected);
  });
});

describe("normalizeTree", () => {
  it("hides dot entries and session.json at every depth and sorts folders first, then by name", () => {
    const raw: TreeEntry[] = [
      file("/ws/zeta.md"),
      file("/ws/.env"),
      dir("/ws/b", [file("/ws/b/session.json"), file("/ws/b/Note.md"), dir("/ws/b/.git", [file("/ws/b/.git/HEAD")]), file("/ws/b/alpha.md")]),
      file("/ws/Alpha.md"),
      dir("/ws/.hidden", [file("/ws/.hidden/x.md")]),
      dir("/ws/a", []),
      { ...file("/ws/win.md"), path: "\\ws\\win.md" },
      file("/ws/session.json"),
    ];
    const tree = normalizeTree(raw);
    const shape = (entries: TreeEntry[]): unknown[] =>
      entries.map((entry) => (entry.isDirectory ? { [entry.path]: shape(entry.children) } : entry.path));
    expect(shape(tree)).toEqual([
      { "/ws/a": [] },
      { "/ws/b": ["/ws/b/alpha.md", "/ws/b/Note.md"] },
      "/ws/Alpha.md",
      "/ws/win.md",
      "/ws/zeta.md",
    ]);
    expect(flattenFiles(tree).map((entry) => entry.path)).toEqual([
      "/ws/b/alpha.md",
      "/ws/b/Note.md",
      "/ws/Alpha.md",
      "/ws/win.md",
      "/ws/zeta.md",
    ]);
  });
});

describe("uniqueFileName", () => {
  it.each([
    [[file("/ws/a.md")], "Untitled.md", "Untitled.md"],
    [[dir("/ws/deep", [file("/ws/deep/untitled.MD")])], "Untitled.md", "Untitled 2.md"],
    [[file("/ws/Untitled.md"), file("/ws/Untitled 2.md")], "Untitled.md", "Untitled 3.md"],
    [[dir("/ws/Untitled.md", [])], "Untitled.md", "Untitled.md"],
    [[file("/ws/notes")], "notes", "notes 2"],
    [[file("/ws/a.tar.gz")], "a.tar.gz", "a.tar 2.gz"],
  ])("in %j, %s becomes %s", (tree, wanted, expected) => {
    expect(uniqueFileName(tree, wanted)).toBe(expected);
  });
});
