// Links may point to the web, to mail, or to a place relative to the document; anything with
// another scheme (script, data, file) is refused.
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
const ALLOWED = new Set(["http", "https", "mailto"]);

export function isAllowedLink(url: string | undefined): boolean {
  if (!url) return false;
  // Browsers ignore control characters and blanks inside a scheme name.
  const compact = url.replace(/[\u0000-\u0020\u007f]/g, "");
  const scheme = SCHEME.exec(compact);
  return scheme === null ? !compact.startsWith("//") : ALLOWED.has(scheme[1].toLowerCase());
}
