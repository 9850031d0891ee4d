import { useEffect, useRef, useState, type KeyboardEvent } from "react";

// The address form of a block that shows a web address: shown while there is no address or while
// the address is being changed, focused when it appears; Enter submits, Escape leaves.
export function useAddressForm(hasAddress: boolean, submit: () => void, leave: () => void) {
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const showForm = editing || !hasAddress;

  useEffect(() => {
    if (showForm) field.current?.focus();
  }, [showForm]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      submit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      leave();
    }
  };

  // Opens the form on the address shown now.
  const change = (address: string) => {
    setDraft(address);
    setEditing(true);
  };

  return { draft, setDraft, field, showForm, onKeyDown, change, done: () => setEditing(false) };
}
