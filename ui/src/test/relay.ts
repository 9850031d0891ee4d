// A loopback relay for tests that behaves as the host's towards its clients: "/health" answers
// "ok", and every binary frame sent to a room goes to every connection of that room, the sender
// included; text frames are ignored.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { WebSocketServer, type WebSocket } from "ws";

export interface TestRelay {
  port: number;
  // The decoded room id of every connection made, in order.
  joins: string[];
  rooms: Map<string, Set<WebSocket>>;
  close(): Promise<void>;
}

export async function startTestRelay(): Promise<TestRelay> {
  const rooms = new Map<string, Set<WebSocket>>();
  const joins: string[] = [];
  const sockets = new WebSocketServer({ noServer: true });
  const server: Server = createServer((request, response) => {
    response.writeHead(request.url === "/health" ? 200 : 404, { "content-type": "text/plain; charset=utf-8" });
    response.end(request.url === "/health" ? "ok" : "");
  });
  server.on("upgrade", (request, socket, head) => {
    const room = decodeURIComponent((request.url ?? "/").slice(1));
    sockets.handleUpgrade(request, socket, head, (ws) => {
      joins.push(room);
      if (!rooms.has(room)) rooms.set(room, new Set());
      const members = rooms.get(room)!;
      members.add(ws);
      ws.on("message", (data, isBinary) => {
        if (isBinary) for (const member of members) member.send(data, { binary: true });
      });
      ws.on("close", () => {
        members.delete(ws);
        if (members.size === 0) rooms.delete(room);
      });
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: (server.address() as AddressInfo).port,
    joins,
    rooms,
    close: () =>
      new Promise<void>((resolve) => {
        for (const client of sockets.clients) client.terminate();
        server.close(() => resolve());
      }),
  };
}
