import { invoke } from "./invoke";
import { isDesktop } from "./ipc";

const PAGE_FETCH_LIMIT_MS = 8000;

// A page's text: through the host's fetcher inside the program, else the page's own fetch.
export async function fetchPageText(url: string): Promise<string> {
  if (isDesktop()) return invoke<string>("fetch_url", { url });
  const reply = await fetch(url, { signal: AbortSignal.timeout(PAGE_FETCH_LIMIT_MS) });
  return reply.text();
}

// An image as a data address through the host's fetcher, which refuses every address that is not
// public whatever its name resolves to; null outside the program or when it cannot be had.
export async function fetchImageData(url: string): Promise<string | null> {
  if (!isDesktop()) return null;
  return invoke<string>("fetch_image", { url }).catch(() => null);
}
