#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "net/server.hpp"
#include "shell/app_handle.hpp"
#include "support/result.hpp"

namespace tv::api {

struct ApiOptions {
  std::chrono::milliseconds frontend_wait{10'000};
  net::ServerOptions server;
};

// Starts the server on 127.0.0.1:port (18425 when none; 0 lets the system choose), once the
// token exists, and emits "api-server-status" {"port","running":true}. Gives
// "API server running on http://127.0.0.1:<port>" with the port actually bound.
Result<std::string> start_api_server(std::optional<std::uint16_t> port, const shell::AppHandlePtr& app,
                                     const ApiOptions& options = {});

// Closes the listener at once (requests in progress still answer), emits
// "api-server-status" {"running":false} and gives "API server stopped".
Result<std::string> stop_api_server(const shell::AppHandlePtr& app);

// {"port": the running server's port, or 18425 when none runs, "running": …}.
nlohmann::json api_status();

// The start-up switch's start: on the default port, printing
// "Failed to start API server: <error>" on standard error when it fails.
void autostart_api_server(const shell::AppHandlePtr& app);

}  // namespace tv::api
