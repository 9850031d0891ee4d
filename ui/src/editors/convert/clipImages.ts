// Images of clipped web content are copied into the document as data addresses, but only from
// the public web: the page can also reach the loopback interface, where the program's own
// servers listen.

export const IMAGE_LIMIT = 5 * 1024 * 1024;
export const IMAGE_TIMEOUT_MS = 10_000;

const PRIVATE_V4: [number, number][] = [
  [0x00000000, 8], // "this" network
  [0x0a000000, 8],
  [0x64400000, 10], // shared address space
  [0x7f000000, 8],
  [0xa9fe0000, 16],
  [0xac100000, 12],
  [0xc0a80000, 16],
  [0xe0000000, 3], // multicast and reserved
];

function isPrivateV4(host: string): boolean {
  const parts = host.split(".");
  if (parts.length !== 4 || !parts.every((part) => /^\d{1,3}$/.test(part))) return false;
  const value = parts.reduce((sum, part) => sum * 256 + Number(part), 0);
  return PRIVATE_V4.some(([base, bits]) => Math.floor(value / 2 ** (32 - bits)) === Math.floor(base / 2 ** (32 - bits)));
}

function isPrivateV6(host: string): boolean {
  if (!host.startsWith("[")) return false;
  const address = host.slice(1, -1).toLowerCase();
  if (address === "::" || address === "::1") return true;
  // IPv4 written inside IPv6 (mapped or compatible) counts as that IPv4 address.
  const mapped = /^::(?:ffff:)?([0-9a-f]{1,4}):([0-9a-f]{1,4})$/.exec(address);
  if (mapped) {
    const high = parseInt(mapped[1], 16);
    const low = parseInt(mapped[2], 16);
    return isPrivateV4([high >> 8, high & 255, low >> 8, low & 255].join("."));
  }
  const first = parseInt(address.split(":")[0] || "0", 16);
  return (first & 0xfe00) === 0xfc00 || (first & 0xffc0) === 0xfe80 || (first & 0xff00) === 0xff00;
}

// The address to copy an image from, or null when it must keep its own address.
export function inlinableImageUrl(src: string): URL | null {
  let url: URL;
  try {
    url = new URL(src);
  } catch {
    return null;
  }
  if (url.protocol !== "https:" || url.username !== "" || url.password !== "") return null;
  const host = url.hostname.toLowerCase().replace(/\.$/, "");
  if (host === "localhost" || host.endsWith(".localhost") || isPrivateV4(host) || isPrivateV6(host)) return null;
  return url;
}

function toBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

// The image at `url` as a data address; null when the request fails, the answer is no image,
// it is larger than the limit or it takes longer than the time allowed.
export async function fetchImage(url: string, limit = IMAGE_LIMIT, timeoutMs = IMAGE_TIMEOUT_MS): Promise<string | null> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const response = await fetch(url, { credentials: "omit", redirect: "error", referrerPolicy: "no-referrer", signal: abort.signal });
    const type = (response.headers.get("content-type") ?? "").split(";")[0].trim().toLowerCase();
    const announced = Number(response.headers.get("content-length") ?? "0");
    if (!response.ok || !type.startsWith("image/") || announced > limit || !response.body) {
      await response.body?.cancel();
      return null;
    }
    const reader = response.body.getReader();
    const chunks: Uint8Array[] = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        await reader.cancel();
        return null;
      }
      chunks.push(value);
    }
    const body = new Uint8Array(size);
    let offset = 0;
    for (const chunk of chunks) {
      body.set(chunk, offset);
      offset += chunk.length;
    }
    return `data:${type};base64,${toBase64(body)}`;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

export async function inlineImage(src: string): Promise<string | null> {
  const url = inlinableImageUrl(src);
  return url ? fetchImage(url.href) : null;
}
