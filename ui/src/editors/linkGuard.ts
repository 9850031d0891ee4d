// Links may point to the web, to mail, or to a place relative to the document; anything with
// another scheme (script, data, file) is refused.
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
const ALLOWED = new Set(["http", "https", "mailto"]);

// Browsers ignore control characters and blanks inside a scheme name.
const schemeOf = (compact: string) => SCHEME.exec(compact)?.[1].toLowerCase() ?? null;
const compactOf = (url: string) => url.replace(/[\u0000-\u0020\u007f]/g, "");

export function isAllowedLink(url: string | undefined): boolean {
  if (!url) return false;
  const compact = compactOf(url);
  const scheme = schemeOf(compact);
  return scheme === null ? !compact.startsWith("//") : ALLOWED.has(scheme);
}

// A link brought in from elsewhere must name its own scheme: a relative one would point into
// the application.
export function isAllowedAbsoluteLink(url: string): boolean {
  const scheme = schemeOf(compactOf(url));
  return scheme !== null && ALLOWED.has(scheme);
}
