/*
 * Keeps one API server per process in a static slot, and starts, stops and reports on it under the
 * slot's mutex. A start obtains the token, binds the port, starts the server with the router and
 * stores it last, so a failed step leaves the slot empty. A stop empties the slot, which lets a
 * later start succeed.
 */
#include "api/lifecycle.hpp"

#include <iostream>
#include <mutex>

#include "api/api_router.hpp"
#include "api/bridge.hpp"
#include "api/token.hpp"
#include "support/app_info.hpp"

namespace tv::api {
namespace {

// The running server. The lock is held across a whole start, so a second start waits and
// then finds the server running, and a server never runs without being in the slot.
struct ServerSlot {
  std::mutex mu;
  std::shared_ptr<net::Server> server;
};

ServerSlot& slot() {
  static ServerSlot s;
  return s;
}

// Reuses the PendingRequests the app already manages, so a restarted server and the "api_respond"
// command work on the same object.
std::shared_ptr<PendingRequests> pending_requests(shell::AppHandle& app) {
  if (auto existing = app.state().get<PendingRequests>()) return existing;
  app.state().manage(std::make_shared<PendingRequests>());
  return app.state().get<PendingRequests>();
}

}  // namespace

Result<std::string> start_api_server(std::optional<std::uint16_t> port, const shell::AppHandlePtr& app,
                                     const ApiOptions& options) {
  const std::uint16_t wanted = port.value_or(kDefaultApiPort);
  std::uint16_t bound = 0;
  {
    auto& s = slot();
    std::lock_guard lock(s.mu);
    if (s.server) return fail("API server already running");
    // Without a token the start ends here, before any port is bound.
    if (auto token = api_token(); !token) return fail(token.error());
    ApiState state{app, pending_requests(*app), options.frontend_wait};
    auto server = net::Server::bind("127.0.0.1", wanted, options.server);
    if (!server) return fail("Failed to bind port " + std::to_string(wanted) + ": " + server.error());
    (*server)->start(build_api_router(std::move(state)));
    // Read back from the server, since a wanted port of 0 is not the one bound.
    bound = (*server)->port();
    s.server = std::move(*server);
  }
  // The slot's lock is released by now, so a handler of this event can ask for the status.
  app->emit("api-server-status", {{"port", bound}, {"running", true}});
  return "API server running on http://127.0.0.1:" + std::to_string(bound);
}

Result<std::string> stop_api_server(const shell::AppHandlePtr& app) {
  auto& s = slot();
  std::lock_guard lock(s.mu);
  if (!s.server) return fail("API server not running");
  // Stopped explicitly: dropping this shared pointer destroys the server only when no other owner
  // is left.
  s.server->stop();
  s.server.reset();
  app->emit("api-server-status", {{"running", false}});
  return std::string("API server stopped");
}

nlohmann::json api_status() {
  auto& s = slot();
  std::lock_guard lock(s.mu);
  return {{"port", s.server ? s.server->port() : kDefaultApiPort}, {"running", s.server != nullptr}};
}

void autostart_api_server(const shell::AppHandlePtr& app) {
  if (auto started = start_api_server(std::nullopt, app); !started)
    std::cerr << "Failed to start API server: " << started.error() << std::endl;
}

}  // namespace tv::api
