import { useState } from "react";
import { EMBED_REFUSED, FRAME_ALLOW, FRAME_SANDBOX, frameableEmbed, isAllowedEmbed, toEmbedUrl } from "./embedUrls";
import { attrText, type OwnViewProps } from "./ownNode";
import { useAddressForm } from "./useAddressForm";

export function EmbedBlockView({ node, update, selected }: OwnViewProps) {
  const url = frameableEmbed(node.attrs.url);
  const [error, setError] = useState("");
  const form = useAddressForm(Boolean(url), () => submit(), () => leave());
  const { draft, setDraft, field, showForm, onKeyDown } = form;

  function submit() {
    const typed = draft.trim();
    if (!typed) return;
    if (!isAllowedEmbed(typed)) {
      setError(EMBED_REFUSED);
      return;
    }
    setError("");
    update({ url: toEmbedUrl(typed), originalUrl: typed });
    form.done();
  }

  function leave() {
    setError("");
    form.done();
  }

  const caption = attrText(node.attrs.caption);
  return (
    <div className={selected ? "tl-media-box is-active" : "tl-media-box"}>
      {showForm || url === null ? (
        <div className="tl-media-form">
          <label>
            <span className="tl-media-label">Embed URL</span>
            <span className="tl-media-hint">Supported: YouTube, Vimeo, Figma, CodePen, Google Maps</span>
            <input
              ref={field}
              type="url"
              value={draft}
              placeholder="https://www.youtube.com/watch?v=dQw4w9WgXcQ"
              onChange={(event) => setDraft(event.target.value)}
              onKeyDown={onKeyDown}
            />
          </label>
          <div className="tl-media-actions">
            <button type="button" onClick={submit}>
              Embed
            </button>
            {url && (
              <button type="button" onClick={leave}>
                Cancel
              </button>
            )}
          </div>
          {error && <div className="tl-media-error">{error}</div>}
        </div>
      ) : (
        <>
          <iframe src={url} width="100%" height="400" allow={`${FRAME_ALLOW}; fullscreen`} sandbox={FRAME_SANDBOX} title={caption || "Embedded content"} />
          <div className="tl-media-bar">
            <input type="text" className="tl-media-caption" value={caption} placeholder="Caption (optional)" onChange={(event) => update({ caption: event.target.value })} />
            <button
              type="button"
              onClick={() => {
                form.change(attrText(node.attrs.originalUrl) || url);
              }}
            >
              Change URL
            </button>
          </div>
        </>
      )}
    </div>
  );
}
