import { useRef, useState, type DragEvent } from "react";
import { ATTACHMENT_SYMBOL, dataUrlToBlob, fileTypeSymbol, formatFileSize, isDataUrl, isStorable, NOT_STORED, UNKNOWN_TYPE } from "./fileSize";
import { attrText, type OwnViewProps } from "./ownNode";
import { useAlive } from "./useAlive";

// Saved through an object address of the decoded bytes; the host puts it in Downloads.
function download(dataUrl: string, name: string) {
  const blob = dataUrlToBlob(dataUrl);
  if (!blob) return;
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = address;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(address), 60_000);
}

function readAsDataUrl(file: File): Promise<string | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });
}

export function FileAttachmentView({ node, update, selected }: OwnViewProps) {
  const [over, setOver] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const alive = useAlive();

  // A large file is never read: holding it whole could take the page down.
  const take = async (file: File | undefined) => {
    if (!file) return;
    const dataUrl = isStorable(file.size) ? await readAsDataUrl(file) : null;
    if (!alive()) return;
    update({ name: file.name, size: file.size, mimeType: file.type || UNKNOWN_TYPE, dataUrl, path: null });
  };

  const name = attrText(node.attrs.name);
  if (!name) {
    const onDrop = (event: DragEvent) => {
      event.preventDefault();
      event.stopPropagation();
      setOver(false);
      void take(event.dataTransfer.files[0]);
    };
    return (
      <div
        className={over ? "tl-attach-drop is-active" : "tl-attach-drop"}
        onClick={() => picker.current?.click()}
        onDragOver={(event) => {
          event.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={onDrop}
      >
        <span className="tl-attach-symbol">{ATTACHMENT_SYMBOL}</span>
        <span>Attach a file</span>
        <small>Click to browse or drag and drop</small>
        <input ref={picker} type="file" hidden onChange={(event) => void take(event.target.files?.[0])} />
      </div>
    );
  }

  const mimeType = attrText(node.attrs.mimeType);
  const dataUrl = node.attrs.dataUrl;
  const size = Number(node.attrs.size);
  return (
    <div className={selected ? "tl-media-box tl-attach-card is-active" : "tl-media-box tl-attach-card"}>
      <span className="tl-attach-symbol">{fileTypeSymbol(mimeType)}</span>
      <span className="tl-attach-text">
        <span className="tl-attach-name">{name}</span>
        <small className="tl-attach-about">
          {mimeType} · {formatFileSize(size)}
        </small>
        {!isDataUrl(dataUrl) && !isStorable(size) && <small className="tl-attach-about">{NOT_STORED}</small>}
      </span>
      {isDataUrl(dataUrl) && (
        <button type="button" className="tl-attach-download" onClick={() => download(dataUrl, name)}>
          Download
        </button>
      )}
      <button type="button" onClick={() => update({ name: null, size: null, mimeType: null, dataUrl: null, path: null })}>
        Remove
      </button>
    </div>
  );
}
