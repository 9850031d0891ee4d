#include "app/setup.hpp"

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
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

// Standard error sent to a file that can be read while the program goes on writing.
class StderrToFile {
 public:
  StderrToFile() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrToFile() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  std::string text() const {
    std::fflush(stderr);
    std::string out;
    char buf[4096];
    for (off_t at = 0;;) {
      ssize_t n = pread(fileno(file_), buf, sizeof buf, at);
      if (n <= 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  FILE* file_;
  int saved_;
};

// Waits for what a switch that is on must bring; a switch that is off brings nothing, so for
// it a short look is all there is to wait for.
Started run_setup(const char* api, const char* collab, bool api_on, bool collab_on) {
  RelayPortHeld held;
  setenv("TINDRAVEL_API", api, 1);
  setenv("TINDRAVEL_COLLAB", collab, 1);
  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = std::make_shared<AcceptingShortcuts>();
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  std::string err;
  {
    StderrToFile captured;
    setup_app(app);
    auto done = [&] {
      err = captured.text();
      return (!api_on || !app->events().empty() || err.find("Failed to start API server: ") != std::string::npos) &&
             (!collab_on || err.find("[collab] ") != std::string::npos);
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(api_on || collab_on ? 30 : 1);
    while (!done() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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
  auto api_only = run_setup(" Yes ", "no", true, false);
  EXPECT_TRUE(api_only.api);
  EXPECT_EQ(api_only.collab, "");

  auto neither = run_setup("yes please", "", false, false);
  EXPECT_FALSE(neither.api);
  EXPECT_EQ(neither.collab, "");

  // The relay failing to bind does not keep the API from starting.
  auto both = run_setup("TRUE", "on", true, true);
  EXPECT_TRUE(both.api);
  EXPECT_TRUE(both.collab.starts_with(relay_failed)) << both.collab;
}

}  // namespace
}  // namespace tv::app
