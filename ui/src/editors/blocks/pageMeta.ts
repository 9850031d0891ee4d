// What a bookmark card shows of a fetched page.

export interface PageMeta {
  title: string;
  description: string;
}

// Parsed as an inert document: nothing in it runs or loads.
export function pageMeta(html: string, address: string): PageMeta {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const metas = Array.from(doc.querySelectorAll("meta"));
  const meta = (key: string) =>
    (metas.find((element) => element.getAttribute("property") === `og:${key}`) ?? metas.find((element) => element.getAttribute("name") === key))?.getAttribute("content") ?? "";
  return {
    title: meta("title") || doc.title || address,
    description: meta("description"),
  };
}

const hostOf = (address: string) => {
  try {
    return new URL(address).hostname;
  } catch {
    return "";
  }
};

// The site's icon from a public favicon service; empty when the address names no host.
export function faviconUrl(address: string): string {
  const host = hostOf(address);
  return host ? `https://www.google.com/s2/favicons?domain=${encodeURIComponent(host)}&sz=32` : "";
}

// The card's small line: the host, or the whole address when it does not parse.
export const shownHost = (address: string) => hostOf(address) || address;

function protocolOf(value: unknown): string {
  if (typeof value !== "string") return "";
  try {
    return new URL(value).protocol;
  } catch {
    return "";
  }
}

// Only web addresses become links or images; anything else a stored block holds is drawn inert.
export const webAddress = (value: unknown): string | null =>
  protocolOf(value) === "http:" || protocolOf(value) === "https:" ? (value as string) : null;

export const secureImage = (value: unknown): string | null => (protocolOf(value) === "https:" ? (value as string) : null);
