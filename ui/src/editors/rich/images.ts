import type { EditorView } from "@tiptap/pm/view";

const isImage = (file: File) => file.type.startsWith("image/");

export const imageFiles = (files: FileList | null | undefined) => Array.from(files ?? []).filter(isImage);

export function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("unreadable")));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

// Reads the image and puts it at the place given when the reading ends; a failed read, or an
// editor gone by then, inserts nothing.
export function insertImage(view: EditorView, file: File, place: () => { from: number; to: number } | null): Promise<void> {
  return readAsDataUrl(file)
    .then((src) => {
      if (view.isDestroyed) return;
      const range = place();
      const image = view.state.schema.nodes.image;
      if (!range || !image) return;
      view.dispatch(view.state.tr.replaceRangeWith(range.from, range.to, image.create({ src })).scrollIntoView());
    })
    .catch(() => undefined);
}

export function pastedImage(event: ClipboardEvent): File | null {
  for (const item of Array.from(event.clipboardData?.items ?? [])) {
    if (!item.type.startsWith("image/")) continue;
    const file = item.getAsFile();
    if (file) return file;
  }
  return null;
}
