// A plain broadcast relay on the `ws` package, the yardstick for ours: every binary frame
// goes to every connection of the room, the sender included.
import { createRequire } from "node:module";
import { resolve } from "node:path";

const { WebSocketServer } = createRequire(resolve(import.meta.dirname, "../ui/package.json"))("ws");

const rooms = new Map();
const wss = new WebSocketServer({ host: "127.0.0.1", port: 0, maxPayload: 2 * 1024 * 1024 });
wss.on("connection", (socket, req) => {
  const id = decodeURIComponent(req.url.slice(1));
  if (!rooms.has(id)) rooms.set(id, new Set());
  const room = rooms.get(id);
  room.add(socket);
  socket.on("message", (data, isBinary) => {
    if (!isBinary) return;
    for (const member of room) member.send(data, { binary: true });
  });
  socket.on("close", () => {
    room.delete(socket);
    if (room.size === 0) rooms.delete(id);
  });
});
wss.on("listening", () => console.log(wss.address().port));
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
