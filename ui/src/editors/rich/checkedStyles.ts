import type { Attribute, Attributes, Extension } from "@tiptap/core";
import Highlight from "@tiptap/extension-highlight";
import TextAlign from "@tiptap/extension-text-align";
import { Color, FontFamily, FontSize } from "@tiptap/extension-text-style";
import { cssAlignment, cssColour, cssFontSize, cssFontStack } from "../../theme/cssValues";

// The style attributes as the engine defines them, drawn only from values of their own kind: a
// document's mark or block can hold any text, and a font stack is quoted where CSS needs it. The
// stored values keep their spelling.

type Check = (value: unknown) => string | null;

// The attribute drawn as `style` gives it, only when `check` finds its value of the right kind.
export const drawnWith = (attribute: Attribute, name: string, check: Check, style: (value: string) => Record<string, string>): Attribute => ({
  ...attribute,
  renderHTML: (attributes) => {
    const value = check(attributes[name]);
    return value === null ? {} : style(value);
  },
});

interface GlobalAttributes {
  types: string[];
  attributes: Attributes;
}

function checkedStyle<Options, Storage>(extension: Extension<Options, Storage>, name: string, property: string, check: Check): Extension<Options, Storage> {
  return extension.extend({
    addGlobalAttributes() {
      return ((this.parent?.() ?? []) as GlobalAttributes[]).map((entry) => ({
        ...entry,
        attributes: { ...entry.attributes, [name]: drawnWith(entry.attributes[name], name, check, (value) => ({ style: `${property}: ${value}` })) },
      }));
    },
  });
}

export const CheckedColor = checkedStyle(Color, "color", "color", cssColour);
export const CheckedFontFamily = checkedStyle(FontFamily, "fontFamily", "font-family", cssFontStack);
export const CheckedFontSize = checkedStyle(FontSize, "fontSize", "font-size", cssFontSize);
export const CheckedTextAlign = checkedStyle(TextAlign, "textAlign", "text-align", cssAlignment);

export const CheckedHighlight = Highlight.extend({
  addAttributes() {
    const color = (this.parent?.() as Attributes).color;
    return {
      color: drawnWith(color, "color", cssColour, (value) => ({ "data-color": value, style: `background-color: ${value}; color: inherit` })),
    };
  },
});
