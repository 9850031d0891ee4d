import type { Editor } from "@tiptap/core";
import { EditorContent } from "@tiptap/react";
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";

// Moving the editor's content component to another parent mounts it again, and tiptap then
// builds the whole view twice over (without its node views, then with them): on a long document
// a layout switch, or a tab reopened in document layout, took seconds. The content stays in one
// element of its own, rendered where `content` sits in the tree, and each layout places that
// element where its text goes with `place`.
export function useEditorPlace(editor: Editor | null): { content: ReactNode; place: ReactNode } {
  const [home] = useState(() => document.createElement("div"));
  return {
    content: createPortal(<EditorContent editor={editor} />, home),
    place: <EditorPlace home={home} />,
  };
}

function EditorPlace({ home }: { home: HTMLElement }) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    ref.current?.append(home);
  }, [home]);
  return <div ref={ref} />;
}
