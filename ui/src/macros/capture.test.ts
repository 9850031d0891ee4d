import { Editor } from "@tiptap/core";
import * as Y from "yjs";
import { bindEditor, COLLAB_FIELD, sessionDocument } from "../collab/sharedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { showOpenedDocument } from "../editors/rich/openedDocument";
import { cutForPage } from "../layout/pageBreak";
import { captureTyping } from "./capture";

let editor: Editor;
let captured: string[];
let stop: () => void;

const type = (text: string) => editor.view.dispatch(editor.state.tr.insertText(text));

beforeEach(() => {
  editor = new Editor({ element: document.body.appendChild(document.createElement("div")), extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>one</p>" });
  editor.commands.setTextSelection(4);
  captured = [];
  stop = captureTyping(editor, (text) => captured.push(text));
});

afterEach(() => {
  stop();
  editor.destroy();
});

describe("capturing what the writer types", () => {
  it("keeps typed and pasted text and line breaks, not deletions or formatting", () => {
    type("a");
    type("b");
    editor.commands.keyboardShortcut("Backspace");
    editor.commands.keyboardShortcut("Enter");
    type("c");
    editor.commands.keyboardShortcut("Shift-Enter");
    editor.commands.selectAll();
    editor.commands.toggleBold();
    editor.commands.setTextSelection(2);
    editor.commands.insertContent("<p>pa</p><p>ste</p>");
    expect(captured.join("")).toBe("ab\nc\npaste");
  });

  it("ignores page layout's cuts, content set from outside and the others' changes in a shared session", async () => {
    expect(cutForPage(editor.view, 3)).toBe(true);
    showOpenedDocument(editor, editor.schema.nodeFromJSON({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "new" }] }] }));
    editor.commands.setContent("<p>set</p><p>outside</p>", { emitUpdate: false });
    const session = (await sessionDocument(editor, true))!;
    const { doc: local } = session;
    const remote = new Y.Doc();
    Y.applyUpdate(remote, Y.encodeStateAsUpdate(local));
    remote.on("update", (update: Uint8Array) => Y.applyUpdate(local, update));
    bindEditor(editor, session);
    const paragraph = new Y.XmlElement("paragraph");
    paragraph.insert(0, [new Y.XmlText("from a peer")]);
    remote.getXmlFragment(COLLAB_FIELD).insert(0, [paragraph]);
    expect(editor.getText()).toContain("from a peer");
    expect(captured).toEqual([]);
    editor.commands.setTextSelection(2);
    type("mine");
    expect(captured).toEqual(["mine"]);
  });

  it("stops when asked", () => {
    stop();
    type("late");
    expect(captured).toEqual([]);
  });
});
