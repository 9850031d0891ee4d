import type { Editor } from "@tiptap/core";
import { memo, useMemo } from "react";
import { useDocumentStore } from "../../documents";
import { FONT_SIZES, fontPickerOptions } from "../../documents/fonts";

interface ListProps {
  editor: Editor;
  value: string;
}

// The font lists redraw only when their own value or the user's fonts change: drawing the long
// list again on a keystroke would slow typing down.
export const FontFamilyList = memo(function FontFamilyList({ editor, value }: ListProps) {
  const customFonts = useDocumentStore((state) => state.settings.customFonts);
  const importedFonts = useDocumentStore((state) => state.settings.importedFonts);
  const options = useMemo(() => fontPickerOptions(customFonts ?? [], importedFonts ?? []), [customFonts, importedFonts]);
  const listed = options.some((option) => option.value === value);
  return (
    <select
      aria-label="Font family"
      className="tl-select tl-font-family"
      value={listed ? value : ""}
      onChange={(event) => editor.chain().focus().setFontFamily(event.target.value).run()}
    >
      {!listed && <option value="" hidden />}
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
});

export const FontSizeList = memo(function FontSizeList({ editor, value }: ListProps) {
  const listed = FONT_SIZES.some((size) => String(size) === value);
  return (
    <select
      aria-label="Font size"
      className="tl-select tl-font-size"
      value={listed ? value : ""}
      onChange={(event) => editor.chain().focus().setFontSize(`${event.target.value}px`).run()}
    >
      {!listed && <option value="" hidden>{value}</option>}
      {FONT_SIZES.map((size) => (
        <option key={size} value={String(size)}>
          {size}
        </option>
      ))}
    </select>
  );
});
