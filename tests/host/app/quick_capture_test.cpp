/*
 * Plays a global shortcut by hand and checks what quick capture does with it. A fake shortcut
 * service, placed in the app's state before registration, stores the handler; the tests then call
 * that handler and look at the events and window calls the test app has recorded. Registration
 * reports its failures on standard error only, so that stream is captured around each call.
 */
#include "app/quick_capture.hpp"

#include <gtest/gtest.h>

#include "common/test_app.hpp"

namespace tv::app {
namespace {

using nlohmann::json;

// Holds the registered handler so the test can play the key; or refuses, like a combination
// that another program holds.
class HeldShortcuts : public shell::GlobalShortcuts {
 public:
  // A refusal is returned before anything is stored, so registered holds only the shortcuts that
  // were accepted.
  Status register_shortcut(const std::string& accelerator, shell::ShortcutHandler handler) override {
    if (refusal) return fail(*refusal);
    registered[accelerator] = std::move(handler);
    return ok_status();
  }
  std::map<std::string, shell::ShortcutHandler> registered;
  std::optional<std::string> refusal;
};

TEST(QuickCapture, PressOpensCaptureAndBringsTheWindowForwardReleaseDoesNothing) {
  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = std::make_shared<HeldShortcuts>();
  // Must come before register_quick_capture, which looks the service up in the app's state; the
  // second test shows the message given when it is absent.
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  testing::internal::CaptureStderr();
  register_quick_capture(app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Checked before the map is indexed below, because operator[] would quietly insert an empty
  // handler for a missing key, and calling that would throw.
  ASSERT_EQ(shortcuts->registered.count("<Control><Shift>space"), 1u);

  auto& press = shortcuts->registered["<Control><Shift>space"];
  press(shell::KeyState::Pressed);
  press(shell::KeyState::Released);
  // The press and the release together leave one event and one show and focus, so the release
  // added nothing.
  ASSERT_EQ(app->events().size(), 1u);
  EXPECT_EQ(app->events()[0].name, "quick-capture-open");
  EXPECT_EQ(app->events()[0].payload, json(nullptr));
  EXPECT_EQ(app->shown, 1);
  EXPECT_EQ(app->focused, 1);

  // A page that cannot be reached does not keep the window back.
  app->emit_failure = "no page";
  press(shell::KeyState::Pressed);
  EXPECT_EQ(app->shown, 2);
  EXPECT_EQ(app->focused, 2);
}

TEST(QuickCapture, ARefusedShortcutIsReportedOnStandardError) {
  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = std::make_shared<HeldShortcuts>();
  shortcuts->refusal = "<Control><Shift>space is held by another program or is not a key combination";
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  testing::internal::CaptureStderr();
  register_quick_capture(app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to register global shortcut: <Control><Shift>space is held by another program or is not a key "
            "combination\n");

  // This app has no shortcut service in its state; registration must return with a message instead
  // of failing the start.
  auto bare = std::make_shared<test::TestApp>();
  testing::internal::CaptureStderr();
  register_quick_capture(bare);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to register global shortcut: global shortcuts are not available\n");
}

}  // namespace
}  // namespace tv::app
