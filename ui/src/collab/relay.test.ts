import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { startTestRelay } from "../test/relay";
import { checkCollabHealth, makeRoomId, relayAt, roomIdFromInput } from "./relay";

describe("the relay's health", () => {
  it("is good when the relay answers with success", async () => {
    const relay = await startTestRelay();
    try {
      expect(await checkCollabHealth(relayAt(relay.port))).toBe(true);
    } finally {
      await relay.close();
    }
  });

  it.each([503, 404])("is bad for the status %i", async (status) => {
    const server = createServer((_request, response) => {
      response.writeHead(status);
      response.end();
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    try {
      expect(await checkCollabHealth(relayAt((server.address() as AddressInfo).port))).toBe(false);
    } finally {
      server.close();
    }
  });

  it("is bad when nothing listens", async () => {
    const relay = await startTestRelay();
    await relay.close();
    expect(await checkCollabHealth(relayAt(relay.port))).toBe(false);
  });
});

describe("room ids", () => {
  it("are six upper-case base-36 characters, drawn afresh each time", () => {
    const ids = Array.from({ length: 200 }, makeRoomId);
    for (const id of ids) expect(id).toMatch(/^[0-9A-Z]{6}$/);
    expect(new Set(ids).size).toBeGreaterThan(190);
    expect(new Set(ids.join("")).size).toBe(36);
  });

  it.each([
    ["  ab12cd\t", "AB12CD"],
    ["Room 7", "ROOM 7"],
    ["   ", ""],
  ])("typed %j joins %j", (typed, room) => {
    expect(roomIdFromInput(typed)).toBe(room);
  });
});
