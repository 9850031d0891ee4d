/*
 * Relays binary WebSocket frames between the members of a room on a small HTTP server. A GET on a
 * room path is checked header by header, joined to its room, and then handed to a coroutine that
 * publishes what it reads until the socket ends. One room table is shared by the connections of a
 * server through the route's closure, and a CORS layer wraps both routes.
 */
#include "collab/relay.hpp"

#include <algorithm>
#include <cstdio>

#include "collab/rooms.hpp"
#include "net/router.hpp"
#include "net/websocket.hpp"
#include "support/app_info.hpp"
#include "support/percent_decode.hpp"
#include "support/utf8.hpp"

namespace tv::collab {
namespace {

using net::Request;
using net::Response;
using net::Task;

std::string lower(std::string_view s) {
  std::string out(s);
  // Takes unsigned char because std::tolower is undefined for negative values, which a plain char
  // may hold for bytes above 0x7F.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool is_allowed_collab_origin(const Request& req) {
  auto origin = req.header("origin");
  if (!origin) return true;  // clients outside a browser send none
  if (!std::all_of(origin->begin(), origin->end(),
                   [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); }))
    return false;
  return std::find(kRelayAllowedOrigins.begin(), kRelayAllowedOrigins.end(), *origin) != kRelayAllowedOrigins.end();
}

// One member's connection after its join: relay every binary frame to the room, then leave.
Task<void> relay_collab_socket(net::WebSocketPtr ws, std::string room_id, std::shared_ptr<CollabRooms> rooms,
                               RoomPtr room) {
  // Null when the table was full at the join; the upgrade goes ahead all the same, and the socket
  // is closed right after.
  if (!room) {
    co_await ws->close_without_status();
    co_return;
  }
  for (;;) {
    net::WebSocket::Message msg = co_await ws->read(kMaxFrame);
    if (msg.kind == net::WebSocket::Message::Kind::Text) continue;
    if (msg.kind != net::WebSocket::Message::Kind::Binary) break;
    // The sender is a member too, so it receives its own frame back. The members share this one
    // string, which is why it is const.
    room->publish(std::make_shared<const std::string>(std::move(msg.data)));
  }
  // The table holds a reference to the socket until this call, and without it the room would stay
  // counted against kMaxRooms.
  rooms->leave(room_id, ws);
}

Task<Response> collab_ws_upgrade(Request& req, std::shared_ptr<CollabRooms> rooms) {
  // "/" names no room.
  if (req.param("room_id").value_or("").empty()) co_return Response::empty(404);
  if (req.version == 20) {
    if (req.method != "CONNECT") co_return Response::text(405, "Request method must be `CONNECT`");
  } else if (req.method != "GET") {
    co_return Response::text(405, "Request method must be `GET`");
  }
  auto connection = req.header("connection");
  // The header may be a list, so a substring is enough: "keep-alive, Upgrade" passes.
  if (!connection || lower(*connection).find("upgrade") == std::string::npos)
    co_return Response::text(400, "Connection header did not include 'upgrade'");
  auto upgrade = req.header("upgrade");
  if (!upgrade || lower(*upgrade) != "websocket")
    co_return Response::text(400, "`Upgrade` header did not include 'websocket'");
  if (!req.header("sec-websocket-key")) co_return Response::text(400, "`Sec-WebSocket-Key` header missing");
  auto version = req.header("sec-websocket-version");
  if (!version || *version != "13")
    co_return Response::text(400, "`Sec-WebSocket-Version` header did not include '13'");
  if (!req.can_upgrade())
    co_return Response::text(426, "WebSocket request couldn't be upgraded since no upgrade state was present");
  // The router leaves parameters encoded, so "a%20b" joins the room "a b", and "%FF" decodes to a
  // byte that the next check refuses.
  std::string room_id = percent_decode(req.param("room_id").value_or(""));
  if (!is_valid_utf8(room_id)) co_return Response::text(400, "Invalid URL: Invalid UTF-8 in `room_id`");
  if (!is_allowed_collab_origin(req)) co_return Response::text(403, "Origin not allowed");
  net::WebSocketPtr ws = net::take_websocket(req, net::WebSocketOptions{});
  if (!ws)
    co_return Response::text(426, "WebSocket request couldn't be upgraded since no upgrade state was present");
  // Joined before the handshake is answered, so every frame sent after it reaches this member.
  RoomPtr room = rooms->join(room_id, ws);
  net::serve_websocket(ws, [rooms, room_id, room](net::WebSocketPtr ws) {
    // The coroutine takes its arguments by value because it outlives the call that starts it.
    return relay_collab_socket(std::move(ws), room_id, rooms, room);
  });
  co_return Response::empty(101);  // the socket answers the handshake itself; this is not sent
}

Task<Response> collab_health(Request&) { co_return Response::text(200, "ok"); }

}  // namespace

Result<std::shared_ptr<net::Server>> start_relay(std::string_view address, std::uint16_t port) {
  auto server = net::Server::bind(address, port);
  if (!server) return server;
  auto rooms = std::make_shared<CollabRooms>();
  net::Router router;
  router.add("GET", "/health", collab_health);
  router.add("GET", "/{room_id}", [rooms](Request& req) { return collab_ws_upgrade(req, rooms); });
  // Added after the routes because a layer wraps only the routes added before it.
  router.wrap(net::cors_layer(net::CorsSettings{
      {std::string(kDevServerOrigin), std::string(kAppOrigin), std::string(kHttpsAppOrigin),
       std::string(kHttpAppOrigin)},
      "GET"}));
  (*server)->start([router = std::move(router)](Request& req) { return router.handle(req); });
  return server;
}

void run_collab_server() {
  auto server = start_relay("127.0.0.1", kRelayPort);
  if (!server) {
    std::fprintf(stderr, "[collab] Failed to bind port %u: %s\n", unsigned{kRelayPort}, server.error().c_str());
    return;
  }
  std::fprintf(stderr, "[collab] Listening on ws://127.0.0.1:%u\n", unsigned{kRelayPort});
  // The relay has no stop: it serves until the process ends, so its handle is never released.
  new std::shared_ptr<net::Server>(std::move(*server));
}

}  // namespace tv::collab
