/*
 * Tracks which sockets share a room and passes frames to them. Joining and leaving lock the table
 * first and the room second, while publishing locks only the room. Keeping that order avoids a
 * deadlock between them.
 */
#include "collab/rooms.hpp"

#include <algorithm>

namespace tv::collab {

void Room::publish(const Frame& frame) {
  std::lock_guard lock(mu_);
  for (const auto& m : members_) m->send(frame);
}

RoomPtr CollabRooms::join(const std::string& id, const net::WebSocketPtr& member) {
  std::lock_guard lock(mu_);
  auto it = rooms_.find(id);
  if (it == rooms_.end()) {
    // Tested only for a new id, so an existing room still takes members when the table holds 256.
    if (rooms_.size() >= kMaxRooms) return nullptr;
    it = rooms_.emplace(id, std::make_shared<Room>()).first;
  }
  RoomPtr room = it->second;
  std::lock_guard room_lock(room->mu_);
  room->members_.push_back(member);
  return room;
}

void CollabRooms::leave(const std::string& id, const net::WebSocketPtr& member) {
  std::lock_guard lock(mu_);
  auto it = rooms_.find(id);
  if (it == rooms_.end()) return;
  // This copy keeps the room, and the mutex locked next, alive past the erase below.
  RoomPtr room = it->second;
  std::lock_guard room_lock(room->mu_);
  std::erase(room->members_, member);
  if (room->members_.empty()) rooms_.erase(it);
}

std::size_t CollabRooms::room_count() const {
  std::lock_guard lock(mu_);
  return rooms_.size();
}

}  // namespace tv::collab
