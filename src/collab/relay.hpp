#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/server.hpp"
#include "support/result.hpp"

namespace tv::collab {

inline constexpr std::size_t kMaxFrame = 2 * 1024 * 1024;

// Starts the relay ("/health" and "/{room_id}") on a loopback address, with a room table
// of its own.
Result<std::shared_ptr<net::Server>> start_relay(std::string_view address, std::uint16_t port);

// The relay of the running program on 127.0.0.1:18436, kept until the process ends; reports
// on standard error whether it listens.
void run_collab_server();

}  // namespace tv::collab
