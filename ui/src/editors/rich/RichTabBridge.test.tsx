import type { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useDocumentStore } from "../../documents";
import { createFakeHost, type FakeHost } from "../../test/fakeHost";
import { makeFileTab, useWorkspaceStore, writePendingTexts } from "../../workspace";
import { RichTab, shown } from "../../test/richTab";


// The file tab as it is now, and as a reader sees it: with the text the editor still holds written out.
const fileTabNow = (id: string) => useWorkspaceStore.getState().tabs.find((tab) => tab.id === id)!;
const fileTab = (id: string) => {
  writePendingTexts();
  return fileTabNow(id);
};
const mirror = (id: string) => useDocumentStore.getState().tabs.find((tab) => tab.id === id);

// With a host the file is put there and read into its tab as the program does, so it can be saved.
async function open(path: string, text: string, host?: FakeHost) {
  if (host) {
    host.writeText(path, text);
    await useWorkspaceStore.getState().openFile(path, { lineEnding: "LF" });
  } else {
    useWorkspaceStore.setState({ tabs: [makeFileTab(path, text, 0, { lineEnding: "LF" })], activeTabId: path });
  }
  const view = render(<RichTab id={path} />);
  await waitFor(() => expect(mirror(path)).toBeTruthy());
  return { view, editor: shown.handle!.getEditor() as Editor };
}

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
  shown.handle = null;
});
afterEach(cleanup);

describe("RichTabBridge", () => {
  it("mirrors the tab and forwards edits; undoing them makes the tab clean again", async () => {
    const { editor } = await open("/w/note.md", "two\nwords");
    expect(mirror("/w/note.md")).toMatchObject({ title: "note.md", filePath: "/w/note.md", language: "tindravel", docMode: "note" });
    act(() => {
      editor.commands.insertContentAt(1, "x");
    });
    // Changed at once; the text follows when something reads it.
    expect(fileTabNow("/w/note.md")).toMatchObject({ content: "two\nwords", dirty: true });
    expect(fileTab("/w/note.md")).toMatchObject({ content: "xtwo  \nwords", dirty: true });
    act(() => {
      editor.commands.undo();
    });
    expect(fileTabNow("/w/note.md")).toMatchObject({ content: "two\nwords", dirty: false });
  });

  it("writes text and outline out by itself when typing pauses", async () => {
    const { editor } = await open("/w/p.md", "# Old");
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size, "<h2>Next</h2>");
    });
    await waitFor(() => expect(fileTabNow("/w/p.md")).toMatchObject({ content: "# Old\n\n## Next", dirty: true }));
    expect(fileTabNow("/w/p.md").outline.map((item) => item.text)).toEqual(["Old", "Next"]);
  });

  it("writes out by itself an edit that changes every block of a long document, whose blocks it converts over several turns", async () => {
    const paragraphs = Array.from({ length: 2000 }, (_, index) => `Paragraph ${index} of the fox.`);
    const { editor } = await open("/w/long.md", paragraphs.join("\n\n"));
    await waitFor(() => expect(editor.state.doc.childCount).toBe(2000), { timeout: 20_000 });
    // Once a first edit is written out, every block is converted and the conversion ahead stops.
    act(() => {
      editor.commands.insertContentAt(1, "A ");
    });
    paragraphs[0] = `A ${paragraphs[0]}`;
    await waitFor(() => expect(fileTabNow("/w/long.md").content).toBe(paragraphs.join("\n\n")), { timeout: 20_000 });
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    act(() => {
      const { tr } = editor.state;
      editor.state.doc.descendants((node, position) => {
        if (node.isText) tr.insertText("cat", tr.mapping.map(position + node.text!.indexOf("fox")), tr.mapping.map(position + node.text!.indexOf("fox") + 3));
      });
      editor.view.dispatch(tr);
    });
    const expected = paragraphs.map((paragraph) => paragraph.replace("fox", "cat")).join("\n\n");
    await waitFor(() => expect(fileTabNow("/w/long.md").content).toBe(expected), { timeout: 20_000 });
  });

  it("is clean at once back at the saved text, and clean after an edit that writes the same text", async () => {
    const host = createFakeHost();
    host.install();
    const { editor } = await open("/w/s.md", "one", host);
    act(() => {
      editor.commands.insertContentAt(4, "x");
    });
    act(() => {
      editor.commands.deleteRange({ from: 4, to: 5 });
    });
    expect(fileTabNow("/w/s.md")).toMatchObject({ content: "one", dirty: false });
    act(() => {
      editor.commands.insertContentAt(4, "two");
    });
    await act(() => useWorkspaceStore.getState().saveActiveTab());
    expect(fileTabNow("/w/s.md")).toMatchObject({ content: "onetwo", lastSavedContent: "onetwo", dirty: false });
    act(() => {
      editor.commands.insertContentAt(7, "three");
    });
    expect(fileTab("/w/s.md")).toMatchObject({ content: "onetwothree", dirty: true });
    act(() => {
      editor.commands.deleteRange({ from: 7, to: 12 });
    });
    expect(fileTabNow("/w/s.md")).toMatchObject({ content: "onetwo", dirty: false });
    // Blanks at the very end are not written: the text stays the saved one.
    act(() => {
      editor.commands.insertContentAt(7, "   ");
    });
    expect(fileTabNow("/w/s.md").dirty).toBe(true);
    expect(fileTab("/w/s.md")).toMatchObject({ content: "onetwo", dirty: false });
  });

  it("writes nothing for a file that is only looked at", async () => {
    const data = '{\n  "name": "x",\n\n\n\n  "list": [1]\n}';
    const { editor } = await open("/w/data.txt", data);
    act(() => {
      editor.commands.setTextSelection(3);
      editor.commands.focus();
    });
    expect(fileTab("/w/data.txt")).toMatchObject({ content: data, dirty: false });
    expect(editor.getText()).toContain('"name": "x"');
  });

  it("takes a change from outside without writing it back", async () => {
    const { editor } = await open("/w/n.md", "old");
    act(() => useWorkspaceStore.setState({ tabs: [{ ...fileTab("/w/n.md"), content: "# New" }] }));
    expect(editor.getHTML()).toBe("<h1>New</h1><p></p>");
    expect(mirror("/w/n.md")!.content).toBe("old");
    act(() => useWorkspaceStore.setState({ tabs: [{ ...fileTab("/w/n.md"), content: "" }] }));
    expect(editor.getHTML()).toBe("<h1>New</h1><p></p>");
    // A web address in it stays text, as the file has it.
    act(() => useWorkspaceStore.setState({ tabs: [{ ...fileTab("/w/n.md"), content: "Ends with example.com\n\nNext" }] }));
    expect(editor.getHTML()).toBe("<p>Ends with example.com</p><p>Next</p>");
  });

  it("opens a rich document in document layout and saves it whole", async () => {
    const file = JSON.stringify({ docMode: "doc", title: "T", content: { type: "doc", content: [{ type: "paragraph" }] } }, null, 2);
    const { editor } = await open("/w/r.tgd", file);
    expect(mirror("/w/r.tgd")).toMatchObject({ docMode: "doc", pageSize: "letter", marginTop: 1 });
    act(() => {
      editor.commands.insertContentAt(1, "Hi");
    });
    const saved = JSON.parse(fileTab("/w/r.tgd").content);
    expect(saved).toMatchObject({ docMode: "doc", title: "T" });
    expect(saved.content.content[0].content[0].text).toBe("Hi");
  });

  describe("a rich document file's own page and typography values", () => {
    const own = {
      tindravel: 3,
      docMode: "doc",
      pageSize: "legal",
      margins: { top: 6, bottom: 6, left: 1, right: 1 },
      typography: { noteFontSize: 20, lineHeight: null, custom: "kept" },
      content: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "Body" }] }] },
    };
    const path = "/w/own.tgd";
    const written = () => JSON.parse(fileTab(path).content);

    it("are applied on open, null ones falling back, and written back as they were", async () => {
      const { editor } = await open(path, JSON.stringify(own, null, 2));
      expect(mirror(path)).toMatchObject({ docMode: "doc", pageSize: "legal", marginTop: 6, marginBottom: 6, noteFontSize: 20, lineHeight: 1.7 });
      act(() => {
        editor.commands.insertContentAt(1, "New ");
      });
      expect(written()).toMatchObject({ pageSize: "legal", margins: own.margins, typography: own.typography });
      expect(Object.keys(written())).toEqual(Object.keys(own));
    });

    it("changed by the user are written at once, and survive a tab switch", async () => {
      const host = createFakeHost();
      host.install();
      const { view } = await open(path, JSON.stringify(own, null, 2), host);
      act(() => useDocumentStore.getState().updateDocSettings(path, { marginTop: 2, lineHeight: 2 }));
      expect(fileTabNow(path).dirty).toBe(true);
      expect(written()).toMatchObject({ margins: { top: 2, bottom: 6, left: 1, right: 1 }, typography: { noteFontSize: 20, lineHeight: 2, custom: "kept" } });
      view.unmount();
      expect(mirror(path)).toBeUndefined();
      render(<RichTab id={path} />);
      await waitFor(() => expect(mirror(path)).toMatchObject({ marginTop: 2, lineHeight: 2, marginBottom: 6 }));
      await act(() => useWorkspaceStore.getState().saveActiveTab());
      expect(fileTabNow(path).dirty).toBe(false);
      expect(JSON.parse(fileTabNow(path).lastSavedContent)).toMatchObject({ margins: { top: 2, bottom: 6 }, typography: { lineHeight: 2 } });
    });

    it("reach a tab not shown through Apply to All, and go into its file when it shows again", async () => {
      const other = "/w/other.tgd";
      useWorkspaceStore.setState({
        tabs: [makeFileTab(path, JSON.stringify(own, null, 2)), makeFileTab(other, JSON.stringify({ ...own, typography: {} }, null, 2))],
        activeTabId: path,
      });
      const first = render(<RichTab id={path} />);
      await waitFor(() => expect(mirror(path)).toBeTruthy());
      first.unmount();
      render(<RichTab id={other} />);
      await waitFor(() => expect(mirror(other)).toBeTruthy());
      act(() => {
        useDocumentStore.setState({ activeTabId: other });
        useDocumentStore.getState().updateDocSettings(other, { noteFontSize: 30 });
        useDocumentStore.getState().applyDocSettingsToAllTabs();
      });
      expect(useDocumentStore.getState().keptTabs.map((kept) => kept.record.noteFontSize)).toEqual([30]);
      cleanup();
      render(<RichTab id={path} />);
      await waitFor(() => expect(mirror(path)).toMatchObject({ noteFontSize: 30, marginTop: 6 }));
      expect(written().typography).toEqual({ noteFontSize: 30, lineHeight: null, custom: "kept" });
      expect(fileTabNow(path).dirty).toBe(true);
    });

    // The program closes the tab before its editor goes; either way nothing of it is kept.
    it.each([
      ["the editor goes first", true],
      ["the tab closes first", false],
    ])("are taken from the file again once its tab has closed (%s)", async (_, unmountFirst) => {
      const { view } = await open(path, JSON.stringify(own, null, 2));
      act(() => useDocumentStore.getState().updateDocSettings(path, { marginTop: 2 }));
      if (unmountFirst) view.unmount();
      act(() => useWorkspaceStore.getState().closeTab(path));
      if (!unmountFirst) view.unmount();
      expect(useDocumentStore.getState().keptTabs).toEqual([]);
      await open(path, JSON.stringify(own, null, 2));
      expect(mirror(path)).toMatchObject({ marginTop: 6 });
    });
  });

  describe("a file renamed or moved while open", () => {
    it("keeps its editor, its undo history and its layout; the text and the record follow the new path", async () => {
      const host = createFakeHost();
      host.install();
      const { editor } = await open("/w/old.md", "one", host);
      act(() => useDocumentStore.getState().updateDocSettings("/w/old.md", { docMode: "doc" }));
      act(() => {
        editor.commands.insertContentAt(4, "X");
      });
      await act(() => useWorkspaceStore.getState().renameEntry("/w/old.md", "new.md"));
      expect(shown.handle?.getEditor()).toBe(editor);
      expect(editor.isDestroyed).toBe(false);
      expect(mirror("/w/old.md")).toBeUndefined();
      expect(mirror("/w/new.md")).toMatchObject({ title: "new.md", filePath: "/w/new.md", docMode: "doc" });
      expect(fileTab("/w/new.md")).toMatchObject({ content: "oneX", dirty: true });
      act(() => {
        editor.commands.undo();
      });
      expect(fileTabNow("/w/new.md")).toMatchObject({ content: "one", dirty: false });
      act(() => {
        editor.commands.insertContentAt(4, "Y");
      });
      host.dirs.add("/w/sub");
      await act(() => useWorkspaceStore.getState().moveEntry("/w/new.md", "/w/sub"));
      await act(() => useWorkspaceStore.getState().saveActiveTab());
      expect(host.text("/w/sub/new.md")).toBe("oneY");
      expect(mirror("/w/sub/new.md")).toMatchObject({ filePath: "/w/sub/new.md", docMode: "doc" });
    });

    it("keeps the values set for it while it is not shown", async () => {
      const host = createFakeHost();
      host.install();
      const { view } = await open("/w/hidden.md", "text", host);
      act(() => useDocumentStore.getState().updateDocSettings("/w/hidden.md", { docMode: "doc", marginTop: 7 }));
      view.unmount();
      await act(() => useWorkspaceStore.getState().renameEntry("/w/hidden.md", "shown.md"));
      render(<RichTab id="/w/shown.md" />);
      await waitFor(() => expect(mirror("/w/shown.md")).toMatchObject({ title: "shown.md", docMode: "doc", marginTop: 7 }));
    });
  });

  it("drops the mirror when it goes", async () => {
    const { view } = await open("/w/a.md", "a");
    view.unmount();
    expect(mirror("/w/a.md")).toBeUndefined();
    expect(shown.handle).toBeNull();
  });

  it("writes out the last edit when it goes, and its editor is destroyed", async () => {
    const { view, editor } = await open("/w/left.md", "one\n\n- [ ] two\n\nthree");
    act(() => {
      editor.commands.insertContentAt(1, "x");
    });
    view.unmount();
    await waitFor(() => expect(editor.isDestroyed).toBe(true));
    expect(fileTabNow("/w/left.md")).toMatchObject({ content: expect.stringMatching(/^xone\n/), dirty: true });
  });

  it("reports headings as the outline", async () => {
    await open("/w/o.md", "# One\n\ntext\n\n## \n");
    expect(fileTab("/w/o.md").outline).toEqual([
      { id: "0-1", level: 1, position: 0, text: "One" },
      { id: "11-2", level: 2, position: 11, text: "Untitled" },
    ]);
  });

  it("keeps the editor's view and its blocks' views across layout switches and a reopening", async () => {
    const path = "/w/blocks.md";
    const { view } = await open(path, 'Text <span data-type="footnote" footnoteid="fn-1" notetext="N"></span> and more');
    const marker = () => document.querySelector('.rich-editor-content [data-type="footnote"]');
    const first = marker();
    expect(first?.textContent).toBe("1");
    for (const [docMode, parent] of [["doc", ".tl-doc-text"], ["note", ".tl-manuscript-body"], ["doc", ".tl-doc-text"]] as const) {
      act(() => useDocumentStore.getState().updateDocSettings(path, { docMode }));
      expect(marker()).toBe(first);
      expect(marker()!.closest(parent)).not.toBeNull();
    }
    // Reopened, the tab shows in the layout it had from the start: no note paper comes and goes.
    view.unmount();
    const moved: Element[] = [];
    const watch = new MutationObserver((records) =>
      records.forEach((record) => moved.push(...[...record.addedNodes, ...record.removedNodes].filter((node) => node instanceof Element))),
    );
    watch.observe(document.body, { childList: true, subtree: true });
    render(<RichTab id={path} />);
    await waitFor(() => expect(mirror(path)).toBeTruthy());
    await waitFor(() => expect(moved.length).toBeGreaterThan(0));
    watch.disconnect();
    expect(moved.some((node) => node.matches(".rich-editor-paper") || node.querySelector(".rich-editor-paper"))).toBe(false);
    expect(marker()?.closest(".tl-doc-text")).not.toBeNull();
  });

  it("shows the note header with the tab's folio", async () => {
    await open("a", "x");
    expect(screen.getByText("FOLIO 197 · DRAFT · LOCAL")).toBeTruthy();
  });
});

describe("rich editor input", () => {
  const send = (name: string, detail: unknown) => act(() => void window.dispatchEvent(new CustomEvent(name, { detail })));

  it.each([
    ["insert-text inserts text as text", "tindravel:insert-text", { text: "a<b & <i>c</i>" }, "a<b & <i>c</i>one two"],
    ["insert-text ignores an empty text", "tindravel:insert-text", { text: "" }, "one two"],
    ["spell-replace replaces a range", "tindravel:spell-replace", { offset: 4, length: 3, replacement: "too" }, "one too"],
    ["spell-replace inserts with no length", "tindravel:spell-replace", { offset: 3, length: 0, replacement: "," }, "one, two"],
    ["a missing detail is ignored", "tindravel:spell-replace", { offset: "4" }, "one two"],
    ["ai-replace needs a selection", "tindravel:ai-replace", { text: "x" }, "one two"],
  ])("%s", async (_name, event, detail, text) => {
    const { editor } = await open("/w/t.txt", "one two");
    act(() => {
      editor.commands.setTextSelection(1);
    });
    send(event, detail);
    expect(editor.getText()).toBe(text);
  });

  it.each([
    ["indents a bullet item", "- a\n- b", "-   a\n    -   b", "ab"],
    ["types a tab in a task item (Markdown writes it as a blank)", "- [ ] a\n- [ ] b", "-   [ ] a\n-   [ ]  b", "a\tb"],
  ])("Tab %s", async (_name, markdown, written, text) => {
    const { editor } = await open("/w/l.md", markdown);
    act(() => {
      // The caret at the start of the second item's text.
      editor.commands.setTextSelection(editor.state.doc.firstChild!.child(0).nodeSize + 3);
    });
    fireEvent.keyDown(editor.view.dom, { key: "Tab" });
    expect(editor.state.doc.textContent).toBe(text);
    expect(fileTab("/w/l.md").content).toBe(written);
  });
});
