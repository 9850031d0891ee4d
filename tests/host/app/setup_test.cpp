#include "app/setup.hpp"

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "api/lifecycle.hpp"
#include "common/test_app.hpp"
#include "shell/global_shortcut.hpp"
#include "support/app_info.hpp"

namespace tv::app {
namespace {

class AcceptingShortcuts : public shell::GlobalShortcuts {
 public:
  Status register_shortcut(const std::string& accelerator, shell::ShortcutHandler) override {
    registered.push_back(accelerator);
    return ok_status();
  }
  std::vector<std::string> registered;
};

// Keeps the relay's port taken, so a relay started by set-up fails to bind (and none stays
// behind in this process). When another program holds it, it is just as taken.
class RelayPortHeld {
 public:
  RelayPortHeld() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kRelayPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Address reuse lets it bind past connections of earlier runs still in TIME_WAIT; a
    // listening socket keeps the port taken all the same.
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) listen(fd_, 1);
  }
  ~RelayPortHeld() { close(fd_); }

 private:
  int fd_;
};

struct Started {
  bool api;            // "api-server-status" sent, or the API's own failure line
  std::string collab;  // the relay's line on standard error, if any
};

Started run_setup(const char* api, const char* collab) {
  RelayPortHeld held;
  setenv("TINDRAVEL_API", api, 1);
  setenv("TINDRAVEL_COLLAB", collab, 1);
  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = std::make_shared<AcceptingShortcuts>();
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  testing::internal::CaptureStderr();
  setup_app(app);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (app->events().empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The relay's bind fails at once; give its task a moment to report.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("TINDRAVEL_API");
  unsetenv("TINDRAVEL_COLLAB");
  EXPECT_EQ(shortcuts->registered, std::vector<std::string>{"<Control><Shift>space"}) << api << "/" << collab;

  Started started{false, ""};
  if (!app->events().empty()) {
    EXPECT_EQ(app->events()[0].name, "api-server-status");
    api::stop_api_server(app);
    started.api = true;
  }
  std::size_t line = 0;
  for (std::size_t end_of_line; (end_of_line = err.find('\n', line)) != std::string::npos; line = end_of_line + 1) {
    std::string text = err.substr(line, end_of_line - line);
    if (text.starts_with("Failed to start API server: ")) started.api = true;
    if (text.starts_with("[collab] ")) started.collab = text;
  }
  return started;
}

TEST(Setup, SwitchesStartTheirServersOnlyWhenOn) {
  const std::string relay_failed = "[collab] Failed to bind port " + std::to_string(kRelayPort) + ": ";
  auto api_only = run_setup(" Yes ", "no");
  EXPECT_TRUE(api_only.api);
  EXPECT_EQ(api_only.collab, "");

  auto neither = run_setup("yes please", "");
  EXPECT_FALSE(neither.api);
  EXPECT_EQ(neither.collab, "");

  // The relay failing to bind does not keep the API from starting.
  auto both = run_setup("TRUE", "on");
  EXPECT_TRUE(both.api);
  EXPECT_TRUE(both.collab.starts_with(relay_failed)) << both.collab;
}

}  // namespace
}  // namespace tv::app
