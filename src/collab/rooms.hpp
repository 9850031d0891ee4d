#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/websocket.hpp"

namespace tv::collab {

// One relayed message; the same bytes go to every member.
using Frame = std::shared_ptr<const std::string>;

// The members of one room. Publishing and joining share one lock, so every member gets the
// frames in one order and a newcomer gets only frames sent after it joined. A member that
// falls too far behind is cut off by its socket (see WebSocketOptions::send_backlog).
class Room {
 public:
  void publish(const Frame& frame);

 private:
  friend class CollabRooms;
  std::mutex mu_;
  std::vector<net::WebSocketPtr> members_;
};

using RoomPtr = std::shared_ptr<Room>;

// The relay's room table: at most `kMaxRooms` rooms, each created by its first member and
// removed with its last.
class CollabRooms {
 public:
  static constexpr std::size_t kMaxRooms = 256;

  // Joins `member` to the room `id`; null when the room is new and the table is full.
  RoomPtr join(const std::string& id, const net::WebSocketPtr& member);
  // Takes `member` out of its room and removes the room when it was the last.
  void leave(const std::string& id, const net::WebSocketPtr& member);

  std::size_t room_count() const;

 private:
  mutable std::mutex mu_;
  std::map<std::string, RoomPtr, std::less<>> rooms_;
};

}  // namespace tv::collab
