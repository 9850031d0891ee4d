import type { Editor } from "@tiptap/core";
import { PureEditorContent } from "@tiptap/react";
import { memo, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { withoutScrollKeeping } from "./scrollKeeping";

// Moving the editor's content component to another parent mounts it again, and tiptap then
// builds the whole view twice over (without its node views, then with them): on a long document
// a layout switch, or a tab reopened in document layout, took seconds. The content stays in one
// element of its own, rendered where `content` sits in the tree, and each layout places that
// element where its text goes with `place`.
export function useEditorPlace(editor: Editor | null): { content: ReactNode; place: ReactNode } {
  const [home] = useState(() => document.createElement("div"));
  return {
    content: createPortal(<LeavingContent editor={editor} />, home),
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

// The editor goes with its content component here, and is destroyed once it is out. The library's
// own removal first takes out the node views, which draws the whole document again: leaving a long
// document held the window for seconds, only to destroy what it drew.
class ContentGoingWithEditor extends PureEditorContent {
  // The library installs the node views again as the view goes in, though the view was made with
  // them: asking every extension for them again took 10-50 ms of each tab switch, and views new
  // only in name would draw the document again. The view keeps the ones it has: it holds no text
  // yet (the opened one follows), and a React node view finds the content component when it is made.
  init() {
    const { editor } = this.props;
    if (!editor || editor.isDestroyed) return super.init();
    const installed = editor as typeof editor & { createNodeViews(): void };
    installed.createNodeViews = () => undefined;
    try {
      withoutScrollKeeping(editor.view.dom, () => super.init());
    } finally {
      Reflect.deleteProperty(installed, "createNodeViews");
    }
  }

  componentWillUnmount() {
    const { editor } = this.props;
    if (!editor) return;
    const withContent = editor as typeof editor & { contentComponent?: unknown; isEditorContentInitialized?: boolean };
    withContent.isEditorContentInitialized = false;
    withContent.contentComponent = null;
  }
}

const LeavingContent = memo(ContentGoingWithEditor);
