import { useState, type MouseEvent } from "react";
import { fetchPageText } from "../../platform";
import { attrText, type OwnViewProps } from "./ownNode";
import { faviconUrl, pageMeta, secureImage, shownHost, webAddress } from "./pageMeta";
import { useAddressForm } from "./useAddressForm";
import { useAlive } from "./useAlive";

interface Shown {
  title: string;
  description: string;
  favicon: string;
}

// The card's details for an address; any failure gives the address itself, silently.
async function readPage(address: string): Promise<Shown> {
  try {
    const meta = pageMeta(await fetchPageText(address), address);
    return { ...meta, favicon: faviconUrl(address) };
  } catch {
    return { title: address, description: "", favicon: faviconUrl(address) };
  }
}

export function BookmarkBlockView({ node, update, selected }: OwnViewProps) {
  const url = attrText(node.attrs.url);
  const [loading, setLoading] = useState(false);
  const [shown, setShown] = useState<Shown>(() => ({
    title: attrText(node.attrs.title),
    description: attrText(node.attrs.description),
    favicon: attrText(node.attrs.favicon),
  }));
  const alive = useAlive();
  const form = useAddressForm(Boolean(url), () => submit(), () => form.done());
  const { draft, setDraft, field, showForm, onKeyDown } = form;

  function submit() {
    const address = draft.trim();
    if (!address) return;
    setLoading(true);
    void readPage(address).then((found) => {
      if (!alive()) return;
      setShown(found);
      update({ ...found, url: address });
      setLoading(false);
      form.done();
    });
  }

  if (showForm) {
    return (
      <div className="tl-media-box tl-media-form">
        <label>
          <span className="tl-media-label">Bookmark URL</span>
          <input
            ref={field}
            type="url"
            value={draft}
            placeholder="https://example.com/article"
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={onKeyDown}
          />
        </label>
        <button type="button" disabled={loading} onClick={submit}>
          {loading ? "Loading..." : "Bookmark"}
        </button>
      </div>
    );
  }

  const link = webAddress(url);
  const favicon = secureImage(shown.favicon || node.attrs.favicon);
  const title = shown.title || attrText(node.attrs.title) || url;
  const description = shown.description || attrText(node.attrs.description);
  // A click on the selected block only selects it.
  const onClick = (event: MouseEvent) => {
    if (selected || !link) event.preventDefault();
  };
  return (
    <div className={selected ? "tl-media-box tl-bookmark is-active" : "tl-media-box tl-bookmark"}>
      <a className="tl-bookmark-card" href={link ?? undefined} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer" onClick={onClick}>
        {favicon && <img src={favicon} alt="" width={32} height={32} referrerPolicy="no-referrer" />}
        <span className="tl-bookmark-text">
          <span className="tl-bookmark-title">{title}</span>
          {description && <span className="tl-bookmark-description">{description}</span>}
          <small className="tl-bookmark-host">{shownHost(url)}</small>
        </span>
      </a>
      <button
        type="button"
        className="tl-bookmark-edit"
        onClick={(event) => {
          event.preventDefault();
          form.change(url);
        }}
      >
        Edit
      </button>
    </div>
  );
}
