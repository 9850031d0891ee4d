import { fetchImageData } from "../../platform";

// Images of clipped web content are copied into the document as data addresses, but only from
// the public web. The page itself could reach the loopback interface, where the program's own
// servers listen, also under names that resolve there; so the host's fetcher, which vets every
// address a name resolves to, fetches them.

// The address to copy an image from, or null when it must keep its own address.
function inlinableImageUrl(src: string): URL | null {
  let url: URL;
  try {
    url = new URL(src);
  } catch {
    return null;
  }
  return url.protocol === "https:" && url.username === "" && url.password === "" ? url : null;
}

export async function inlineImage(src: string): Promise<string | null> {
  const url = inlinableImageUrl(src);
  return url ? fetchImageData(url.href) : null;
}
