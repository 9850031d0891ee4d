#include "app/setup.hpp"

#include <stdlib.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "api/lifecycle.hpp"
#include "common/test_app.hpp"
#include "shell/global_shortcut.hpp"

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

// Set-up with TINDRAVEL_API set to `value`; whether the API server was started (it reports
// "api-server-status", or its own failure line when the default port is taken).
bool api_started_by(const char* value) {
  setenv("TINDRAVEL_API", value, 1);
  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = std::make_shared<AcceptingShortcuts>();
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  testing::internal::CaptureStderr();
  setup_app(app);
  auto started = [&] { return !app->events().empty(); };
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!started() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string err = testing::internal::GetCapturedStderr();
  unsetenv("TINDRAVEL_API");
  EXPECT_EQ(shortcuts->registered, std::vector<std::string>{"<Control><Shift>space"}) << value;
  if (started()) {
    EXPECT_EQ(app->events()[0].name, "api-server-status");
    api::stop_api_server(app);
    return true;
  }
  return err.starts_with("Failed to start API server: ");
}

TEST(Setup, TheApiSwitchStartsTheServerOnlyWhenOn) {
  EXPECT_TRUE(api_started_by(" Yes "));
  EXPECT_FALSE(api_started_by("yes please"));
}

}  // namespace
}  // namespace tv::app
