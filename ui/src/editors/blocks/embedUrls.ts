// Addresses of outside players and embeddable pages.

export interface EmbedService {
  host: string;
  label: string;
  // Only addresses under this path of the host.
  path?: string;
}

export const EmbedAllowList: readonly EmbedService[] = [
  { host: "www.youtube.com", label: "YouTube" },
  { host: "youtu.be", label: "YouTube" },
  { host: "www.figma.com", label: "Figma" },
  { host: "codepen.io", label: "CodePen" },
  { host: "maps.google.com", label: "Google Maps" },
  { host: "www.google.com", path: "/maps", label: "Google Maps" },
  { host: "vimeo.com", label: "Vimeo" },
];

// Outside players may run their own scripts, but never steer the window.
export const FRAME_SANDBOX = "allow-scripts allow-same-origin allow-forms allow-popups allow-presentation";
export const FRAME_ALLOW = "accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture";

export const EMBED_REFUSED = "Domain not in whitelist. Allowed: YouTube, Figma, CodePen, Google Maps, Vimeo.";

const YOUTUBE_EMBED = "https://www.youtube.com/embed/";
const VIMEO_PLAYER = "https://player.vimeo.com/video/";
const MAPS = "https://maps.google.com/maps";

const bareHost = (host: string) => host.toLowerCase().replace(/^www\./, "");

// The player address of a YouTube or Vimeo link, or null for an address played as it is.
export function videoEmbedUrl(src: string): string | null {
  const youtube = /(?:youtube\.com\/(?:watch\?v=|embed\/)|youtu\.be\/)([A-Za-z0-9_-]{11})/.exec(src);
  if (youtube) return YOUTUBE_EMBED + youtube[1];
  const vimeo = /vimeo\.com\/(\d+)/.exec(src);
  return vimeo ? VIMEO_PLAYER + vimeo[1] : null;
}

// Only web addresses: any other scheme (script, data, file) would run or read in the frame
// whatever host it names.
function webUrl(text: string): URL | null {
  try {
    const url = new URL(text);
    return url.protocol === "https:" || url.protocol === "http:" ? url : null;
  } catch {
    return null;
  }
}

function serviceOf(url: URL): EmbedService | undefined {
  const host = bareHost(url.hostname);
  return EmbedAllowList.find((entry) => {
    const allowed = bareHost(entry.host);
    const hostMatches = host === allowed || host.endsWith(`.${allowed}`);
    return hostMatches && (!entry.path || url.pathname.startsWith(entry.path));
  });
}

export function isAllowedEmbed(text: string): boolean {
  const url = webUrl(text);
  return url !== null && serviceOf(url) !== undefined;
}

const lastSegment = (url: URL) => url.pathname.split("/").filter(Boolean).pop() ?? "";

// The address to frame for an allowed one, always over https.
export function toEmbedUrl(text: string): string {
  const url = webUrl(text);
  if (!url) return text;
  url.protocol = "https:";
  const u = url.href;
  const host = bareHost(url.hostname);
  if (host === "youtube.com" || host === "youtu.be") {
    const id = url.searchParams.get("v") || lastSegment(url);
    return id ? YOUTUBE_EMBED + encodeURIComponent(id) : u;
  }
  if (host === "vimeo.com") {
    const id = lastSegment(url);
    return id ? VIMEO_PLAYER + encodeURIComponent(id) : u;
  }
  if (host === "figma.com") return `https://www.figma.com/embed?embed_host=tindravel&url=${encodeURIComponent(u)}`;
  if (host === "codepen.io") return u.replace("/pen/", "/embed/");
  if (host === "maps.google.com" || (host === "google.com" && url.pathname.startsWith("/maps"))) {
    return `${MAPS}?q=${encodeURIComponent(u)}&output=embed`;
  }
  return u;
}

// A stored embed address as it may be framed: https and on the allow-list, else null.
export function frameableEmbed(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const url = webUrl(value);
  return url?.protocol === "https:" && serviceOf(url) ? value : null;
}
