import { Editor } from "@tiptap/core";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { WebsocketProvider } from "y-websocket";
import * as Y from "yjs";
import { startTestRelay, type TestRelay } from "../test/relay";
import { richExtensions } from "../editors/rich/richExtensions";
import { Collaboration } from "./CollabBar";
import { relayAt } from "./relay";
import { COLLAB_FIELD } from "./sharedDocument";
import { JOIN_UNAVAILABLE, START_UNAVAILABLE } from "./useCollabSession";
import { tooLargeMessage } from "./frameLimit";

let relay: TestRelay;
let others: WebsocketProvider[];
let alerts: string[];
let editors: Editor[];

beforeEach(async () => {
  // Socket events update the views at any time, as in the program.
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
  relay = await startTestRelay();
  others = [];
  alerts = [];
  editors = [];
  vi.spyOn(window, "alert").mockImplementation((message) => void alerts.push(String(message)));
});

afterEach(async () => {
  for (const provider of others) provider.destroy();
  for (const editor of editors) editor.destroy();
  await relay.close();
  vi.restoreAllMocks();
});

// A shared document holding one paragraph, as a peer's editor has it.
function docWith(text: string): Y.Doc {
  const doc = new Y.Doc();
  const paragraph = new Y.XmlElement("paragraph");
  paragraph.insert(0, [new Y.XmlText(text)]);
  doc.getXmlFragment(COLLAB_FIELD).insert(0, [paragraph]);
  return doc;
}

const textOf = (doc: Y.Doc) => doc.getXmlFragment(COLLAB_FIELD).toString();

// A rich editor that opened a file holding `text`.
function editorWith(text: string): Editor {
  const editor = new Editor({ extensions: richExtensions(""), content: text === "" ? "" : `<p>${text}</p>` });
  editors.push(editor);
  return editor;
}

// A peer outside the page, already in the room.
function peer(room: string, doc: Y.Doc, user?: Record<string, string>): WebsocketProvider {
  // Without the in-process channel, so everything goes through the relay.
  const provider = new WebsocketProvider(relayAt(relay.port).serverUrl, room, doc, { disableBc: true });
  if (user) provider.awareness.setLocalStateField("user", user);
  others.push(provider);
  return provider;
}

function openBar(editor: Editor, port = relay.port) {
  const view = render(<Collaboration editor={editor} relay={relayAt(port)} />);
  fireEvent.click(screen.getByTitle("Start or join collaborative session"));
  return view;
}

function joinRoom(typed: string) {
  fireEvent.click(screen.getByText("Join Room"));
  fireEvent.change(screen.getByPlaceholderText("Room ID"), { target: { value: typed } });
  fireEvent.click(screen.getByText("Join"));
}

const roomShown = () => screen.findByText((_, element) => element?.hasAttribute("data-room-id") ?? false);
const connectedDot = () => vi.waitFor(() => expect(document.querySelector("[data-connected=yes]")).not.toBeNull());

describe("a collaboration session", () => {
  it("starts in a new room with the editor's text, and stops back to the strip", async () => {
    const starter = editorWith("Mine to share");
    openBar(starter);
    fireEvent.click(screen.getByText("Start Collab"));
    const room = (await roomShown()).textContent!;
    expect(room).toMatch(/^[0-9A-Z]{6}$/);
    await connectedDot();
    expect(relay.joins).toEqual([room]);
    expect(screen.getByText("No other collaborators")).toBeTruthy();

    const other = new Y.Doc();
    peer(room, other);
    await vi.waitFor(() => expect(textOf(other)).toBe("<paragraph>Mine to share</paragraph>"));
    act(() => void starter.commands.insertContentAt(starter.state.doc.content.size - 1, "!"));
    await vi.waitFor(() => expect(textOf(other)).toBe("<paragraph>Mine to share!</paragraph>"));

    fireEvent.click(screen.getByText("Stop"));
    expect(screen.getByTitle("Start or join collaborative session")).toBeTruthy();
    expect(screen.queryByText("Collaborators")).toBeNull();
    await vi.waitFor(() => expect(relay.rooms.get(room)?.size).toBe(1));
    // Unbound, the editor keeps its text and its edits stay its own.
    starter.commands.insertContentAt(1, "Still ");
    expect(starter.getText()).toBe("Still Mine to share!");
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(textOf(other)).toBe("<paragraph>Mine to share!</paragraph>");
  });

  it("joins with the typed id trimmed and upper-cased, taking the room's text instead of merging its own copy", async () => {
    const first = docWith("Shared text");
    peer("ROOM42", first);
    const joiner = editorWith("Shared text");
    openBar(joiner);
    joinRoom("  room42 ");
    expect((await roomShown()).textContent).toBe("ROOM42");
    await vi.waitFor(() => expect(relay.joins).toEqual(["ROOM42", "ROOM42"]));
    await vi.waitFor(() => expect(joiner.getText()).toBe("Shared text"));

    // An edit travels over the relay; both sides then hold one copy of the text.
    act(() => void joiner.commands.insertContentAt(joiner.state.doc.content.size - 1, " and more"));
    await vi.waitFor(() => expect(textOf(first)).toContain(" and more"));
    expect(textOf(first)).toBe("<paragraph>Shared text and more</paragraph>");
    first.transact(() => (first.getXmlFragment(COLLAB_FIELD).get(0) as Y.XmlElement).insert(0, [new Y.XmlText("Our ")]));
    await vi.waitFor(() => expect(joiner.getText()).toBe("Our Shared text and more"));
  });

  it("sends any typed id as exactly one room segment", async () => {
    openBar(editorWith(""));
    joinRoom("a/b?c");
    expect((await roomShown()).textContent).toBe("A/B?C");
    await vi.waitFor(() => expect(relay.joins).toEqual(["A/B?C"]));
  });

  it("does nothing for a blank room id", async () => {
    openBar(editorWith(""));
    joinRoom("   ");
    expect(screen.getByPlaceholderText("Room ID")).toBeTruthy();
    // An id typed next reaches the relay after anything the blank one set off.
    fireEvent.change(screen.getByPlaceholderText("Room ID"), { target: { value: "next" } });
    fireEvent.click(screen.getByText("Join"));
    await vi.waitFor(() => expect(relay.joins.length).toBeGreaterThan(0));
    expect([relay.joins, alerts]).toEqual([["NEXT"], []]);
  });

  it.each([
    ["start", () => fireEvent.click(screen.getByText("Start Collab")), START_UNAVAILABLE],
    ["join", () => joinRoom("abc"), JOIN_UNAVAILABLE],
  ])("tells that the relay is not running on %s and leaves the buttons usable", async (_label, attempt, message) => {
    const editor = editorWith("Mine");
    await relay.close();
    openBar(editor);
    attempt();
    await vi.waitFor(() => expect(alerts).toEqual([message]));
    await vi.waitFor(() => expect((screen.getByText("Start Collab") as HTMLButtonElement).disabled).toBe(false));
    expect(editor.getText()).toBe("Mine");
  });

  it("ends when the editor goes away", async () => {
    const view = openBar(editorWith(""));
    fireEvent.click(screen.getByText("Start Collab"));
    await roomShown();
    await vi.waitFor(() => expect(relay.rooms.size).toBe(1));
    view.unmount();
    await vi.waitFor(() => expect(relay.rooms.size).toBe(0));
  });

  it("shows the peers that publish a user", async () => {
    openBar(editorWith(""));
    joinRoom("peers1");
    await roomShown();
    const initials: Record<string, string> = { "Ada Lovelace": "AL", Bo: "B", "Cy Young": "CY", Di: "D", Ed: "E", "Flo Rida": "FR", Gus: "G" };
    for (const name of Object.keys(initials)) peer("PEERS1", new Y.Doc(), { name, color: "#336699" });
    peer("PEERS1", new Y.Doc());
    await screen.findByText("7 online");
    const badges = Object.keys(initials).flatMap((name) => screen.queryAllByTitle(name));
    expect(badges.map((badge) => badge.textContent)).toEqual(badges.map((badge) => initials[badge.title]));
    expect(badges).toHaveLength(5);
    expect(screen.getByTitle("2 more").textContent).toBe("+2");
    fireEvent.mouseEnter(screen.getByText("7 online"));
    expect(screen.getAllByText("active")).toHaveLength(7);
  });

  // A file kept in the document, its text just over the relay's frame limit.
  const bigAttachment = () => ({
    type: "fileAttachmentBlock",
    attrs: { name: "big.bin", size: 1_600_000, mimeType: "application/octet-stream", dataUrl: `data:application/octet-stream;base64,${"A".repeat(2_200_000)}` },
  });
  const attachments = (editor: Editor) => (editor.getJSON().content ?? []).filter((node) => node.type === "fileAttachmentBlock").length;

  it.each([
    ["a document too large from the start is not shared", true],
    ["a session whose document grows too large stops", false],
  ])("%s: the editor keeps its text and nothing reconnects", async (_name, largeFirst) => {
    const editor = editorWith("Mine");
    if (largeFirst) editor.commands.insertContentAt(editor.state.doc.content.size, bigAttachment());
    openBar(editor);
    fireEvent.click(screen.getByText("Start Collab"));
    const room = (await roomShown()).textContent!;
    const other = new Y.Doc();
    // The whole document goes out once someone joins.
    peer(room, other);
    if (!largeFirst) {
      await vi.waitFor(() => expect(textOf(other)).toBe("<paragraph>Mine</paragraph>"), { timeout: 3000 });
      act(() => void editor.commands.insertContentAt(editor.state.doc.content.size, bigAttachment()));
    }
    await vi.waitFor(() => expect(alerts).toHaveLength(1), { timeout: 10_000 });
    expect(alerts[0]).toMatch(/^Too large to share: 2\.\d MB over the 2 MB limit$/);
    expect(alerts[0]).toBe(tooLargeMessage(Number(alerts[0].split(" ")[4]) * 1_048_576));
    await screen.findByTitle("Start or join collaborative session", {}, { timeout: 3000 });
    expect([editor.getText().trim(), attachments(editor)]).toEqual(["Mine", 1]);
    await vi.waitFor(() => expect(relay.rooms.get(room)?.size).toBe(1), { timeout: 3000 });
    expect(relay.joins).toEqual([room, room]);
    expect(textOf(other)).toBe(largeFirst ? "" : "<paragraph>Mine</paragraph>");
  }, 30_000);
});
