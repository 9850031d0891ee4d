// The page's path forms: "/" separators everywhere.

export const toSlashPath = (path: string) => path.replace(/\\/g, "/");

export const normalizePath = (path: string) => toSlashPath(path).replace(/\/+/g, "/");

export function joinWorkspacePath(...parts: string[]): string {
  return normalizePath(parts.filter((part) => part !== "").join("/"));
}

export function pathBaseName(path: string): string {
  const parts = normalizePath(path).split("/").filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

export function pathDirName(path: string): string {
  const normalized = normalizePath(path);
  const cut = normalized.lastIndexOf("/");
  const dir = cut < 0 ? "" : normalized.slice(0, cut);
  return dir === "" ? normalized : dir;
}

// True when `path` is `ancestor` itself or lies below it by whole names.
export const isSameOrBelow = (path: string, ancestor: string) => path === ancestor || path.startsWith(`${ancestor}/`);

export type FileKind = "markdown" | "code" | "text";

const MARKDOWN_EXTENSIONS = new Set(["md", "markdown", "mdx"]);
const CODE_EXTENSIONS = new Set([
  "js", "jsx", "ts", "tsx", "json", "py", "rs", "go", "css", "html", "sql", "yml", "yaml", "sh", "ps1", "bash",
]);

export function fileKindOf(path: string): FileKind {
  const name = pathBaseName(path);
  const dot = name.lastIndexOf(".");
  const extension = dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
  if (MARKDOWN_EXTENSIONS.has(extension)) return "markdown";
  if (CODE_EXTENSIONS.has(extension)) return "code";
  return "text";
}
