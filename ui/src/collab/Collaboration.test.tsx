import { act, fireEvent, render, screen } from "@testing-library/react";
import { WebsocketProvider } from "y-websocket";
import * as Y from "yjs";
import { startTestRelay, type TestRelay } from "../test/relay";
import { Collaboration } from "./CollabBar";
import { relayAt } from "./relay";
import { COLLAB_FIELD, JOIN_UNAVAILABLE, START_UNAVAILABLE } from "./useCollabSession";

let relay: TestRelay;
let others: WebsocketProvider[];
let alerts: string[];

beforeEach(async () => {
  // Socket events update the views at any time, as in the program.
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
  relay = await startTestRelay();
  others = [];
  alerts = [];
  vi.spyOn(window, "alert").mockImplementation((message) => void alerts.push(String(message)));
});

afterEach(async () => {
  for (const provider of others) provider.destroy();
  await relay.close();
  vi.restoreAllMocks();
});

// A document holding one paragraph, as an editor that opened the file would have it.
function docWith(text: string): Y.Doc {
  const doc = new Y.Doc();
  const paragraph = new Y.XmlElement("paragraph");
  paragraph.insert(0, [new Y.XmlText(text)]);
  doc.getXmlFragment(COLLAB_FIELD).insert(0, [paragraph]);
  return doc;
}

const textOf = (doc: Y.Doc) => doc.getXmlFragment(COLLAB_FIELD).toString();

// A peer outside the page, already in the room.
function peer(room: string, doc: Y.Doc, user?: Record<string, string>): WebsocketProvider {
  // Without the in-process channel, so everything goes through the relay.
  const provider = new WebsocketProvider(relayAt(relay.port).serverUrl, room, doc, { disableBc: true });
  if (user) provider.awareness.setLocalStateField("user", user);
  others.push(provider);
  return provider;
}

function openBar(doc: Y.Doc, port = relay.port) {
  const view = render(<Collaboration doc={doc} relay={relayAt(port)} />);
  fireEvent.click(screen.getByTitle("Start or join collaborative session"));
  return view;
}

function joinRoom(typed: string) {
  fireEvent.click(screen.getByText("Join Room"));
  fireEvent.change(screen.getByPlaceholderText("Room ID"), { target: { value: typed } });
  fireEvent.click(screen.getByText("Join"));
}

const roomShown = () => screen.findByText((_, element) => element?.hasAttribute("data-room-id") ?? false, {}, { timeout: 3000 });
const connectedDot = () => vi.waitFor(() => expect(document.querySelector("[data-connected=yes]")).not.toBeNull(), { timeout: 3000 });

describe("a collaboration session", () => {
  it("starts in a new room, connects, and stops back to the strip", async () => {
    openBar(new Y.Doc());
    fireEvent.click(screen.getByText("Start Collab"));
    const room = (await roomShown()).textContent!;
    expect(room).toMatch(/^[0-9A-Z]{6}$/);
    await connectedDot();
    expect(relay.joins).toEqual([room]);
    expect(screen.getByText("No other collaborators")).toBeTruthy();
    fireEvent.click(screen.getByText("Stop"));
    expect(screen.getByTitle("Start or join collaborative session")).toBeTruthy();
    expect(screen.queryByText("Collaborators")).toBeNull();
    await vi.waitFor(() => expect(relay.rooms.size).toBe(0));
  });

  it("joins with the typed id trimmed and upper-cased, taking the room's document instead of merging its own copy", async () => {
    const first = docWith("Shared text");
    peer("ROOM42", first);
    const joiner = docWith("Shared text");
    openBar(joiner);
    joinRoom("  room42 ");
    expect((await roomShown()).textContent).toBe("ROOM42");
    await vi.waitFor(() => expect(relay.joins).toEqual(["ROOM42", "ROOM42"]));
    await vi.waitFor(() => expect(textOf(joiner)).toBe("<paragraph>Shared text</paragraph>"), { timeout: 3000 });

    // An edit travels over the relay; both sides then hold one copy of the text.
    act(() => (joiner.getXmlFragment(COLLAB_FIELD).get(0) as Y.XmlElement).insert(1, [new Y.XmlText(" and more")]));
    await vi.waitFor(() => expect(textOf(first)).toContain(" and more"));
    expect([textOf(first), textOf(joiner)]).toEqual(Array(2).fill("<paragraph>Shared text and more</paragraph>"));
  });

  it("sends any typed id as exactly one room segment", async () => {
    openBar(new Y.Doc());
    joinRoom("a/b?c");
    expect((await roomShown()).textContent).toBe("A/B?C");
    await vi.waitFor(() => expect(relay.joins).toEqual(["A/B?C"]));
  });

  it("does nothing for a blank room id", async () => {
    openBar(new Y.Doc());
    joinRoom("   ");
    expect(screen.getByPlaceholderText("Room ID")).toBeTruthy();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect([relay.joins, alerts]).toEqual([[], []]);
  });

  it.each([
    ["start", () => fireEvent.click(screen.getByText("Start Collab")), START_UNAVAILABLE],
    ["join", () => joinRoom("abc"), JOIN_UNAVAILABLE],
  ])("tells that the relay is not running on %s and leaves the buttons usable", async (_label, attempt, message) => {
    const joiner = docWith("Mine");
    await relay.close();
    openBar(joiner);
    attempt();
    await vi.waitFor(() => expect(alerts).toEqual([message]));
    await vi.waitFor(() => expect((screen.getByText("Start Collab") as HTMLButtonElement).disabled).toBe(false));
    expect(textOf(joiner)).toBe("<paragraph>Mine</paragraph>");
  });

  it("ends when the editor goes away", async () => {
    const view = openBar(new Y.Doc());
    fireEvent.click(screen.getByText("Start Collab"));
    await roomShown();
    await vi.waitFor(() => expect(relay.rooms.size).toBe(1));
    view.unmount();
    await vi.waitFor(() => expect(relay.rooms.size).toBe(0));
  });

  it("shows the peers that publish a user", async () => {
    const doc = new Y.Doc();
    openBar(doc);
    joinRoom("peers1");
    await roomShown();
    const initials: Record<string, string> = { "Ada Lovelace": "AL", Bo: "B", "Cy Young": "CY", Di: "D", Ed: "E", "Flo Rida": "FR", Gus: "G" };
    for (const name of Object.keys(initials)) peer("PEERS1", new Y.Doc(), { name, color: "#336699" });
    peer("PEERS1", new Y.Doc());
    await screen.findByText("7 online", {}, { timeout: 3000 });
    const badges = Object.keys(initials).flatMap((name) => screen.queryAllByTitle(name));
    expect(badges.map((badge) => badge.textContent)).toEqual(badges.map((badge) => initials[badge.title]));
    expect(badges).toHaveLength(5);
    expect(screen.getByTitle("2 more").textContent).toBe("+2");
    fireEvent.mouseEnter(screen.getByText("7 online"));
    expect(screen.getAllByText("active")).toHaveLength(7);
  });
});
