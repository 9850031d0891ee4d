import { useEffect, useRef, useState } from "react";

// A field's own copy of a text attribute. While the field is not being edited the copy follows
// the attribute (undo, a peer's change); `commit` writes back only text the user changed, so
// merely passing through the field never overwrites anything.
export function useLocalCopy(value: string, write: (text: string) => void) {
  const [text, setText] = useState(value);
  const editing = useRef(false);
  const changed = useRef(false);
  // A write whose new attribute has not come back yet.
  const pending = useRef(false);

  useEffect(() => {
    pending.current = false;
    if (!editing.current) setText(value);
  }, [value]);

  return {
    text,
    change(next: string) {
      editing.current = true;
      changed.current = true;
      setText(next);
    },
    focus() {
      editing.current = true;
    },
    commit() {
      editing.current = false;
      if (changed.current && text !== value) {
        pending.current = true;
        write(text);
      } else if (!pending.current) {
        setText(value);
      }
      changed.current = false;
    },
  };
}
