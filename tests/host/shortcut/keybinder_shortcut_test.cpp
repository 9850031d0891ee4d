// The quick-capture shortcut through keybinder on a real X server (Xvfb), pressed with xdotool.
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "app/child_process.hpp"
#include "app/quick_capture.hpp"
#include "common/test_app.hpp"
#include "shell/gtk/global_shortcut_keybinder.hpp"

extern char** environ;

namespace tv::app {
namespace {

using nlohmann::json;

// An Xvfb on a free display number, which it picks and tells through a pipe.
class Xvfb {
 public:
  // Xvfb writes its display number and a newline to the pipe once it is ready, so "99\n" becomes
  // ":99". On any failure the display name stays empty, which the test checks.
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                                     "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) pid_ = -1;
    // Without closing this copy of the write end, the pipe would not report its end if Xvfb died
    // early, and the read would have to wait for the timeout.
    close(fds[1]);
    std::string number;
    // The wait is limited to ten seconds for each byte, not for the whole number.
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  // Stays -1 unless a child was started. The destructor checks this first, since kill with -1
  // would signal every process it is allowed to.
  pid_t pid_ = -1;
  std::string display_;
};

// Runs the GTK loop until `done` or `limit` has passed.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto end = std::chrono::steady_clock::now() + limit;
  // The inner loop handles all pending events without blocking; the short sleep keeps the outer
  // one from spinning.
  while (!done() && std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Another X client that holds a combination until it is ended.
class OtherProgramHolding {
 public:
  // The child opens its own display connection, grabs the combination, reports 1 or 0 through the
  // pipe, and then pauses forever so that it never runs the rest of the test. A timeout or a
  // closed pipe counts as not held.
  explicit OtherProgramHolding(const char* accelerator) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      bool held = gtk_init_check(nullptr, nullptr) &&
                  shell::gtk::make_keybinder_shortcuts()->register_shortcut(accelerator, [](shell::KeyState) {});
      (void)!write(ready[1], held ? "1" : "0", 1);
      while (true) pause();
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    held_ = pid_ > 0 && poll(&p, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c == '1';
    close(ready[0]);
  }
  ~OtherProgramHolding() {
    if (pid_ <= 0) return;
    // Ending the process closes its X connection, and the server then releases its grabs. Waiting
    // for it also avoids leaving a zombie.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(KeybinderShortcut, QuickCaptureOnARealXServer) {
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  // These must be set before the fork and before GTK starts, because both processes find the
  // display through them.
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("GDK_BACKEND", "x11", 1);
  // Started before this process opens its own display connection.
  std::optional<OtherProgramHolding> other;
  other.emplace("<Control><Shift>space");
  ASSERT_TRUE(other->held());
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

  auto app = std::make_shared<test::TestApp>();
  auto shortcuts = shell::gtk::make_keybinder_shortcuts();
  // The app and the test share this one object, so the direct registrations at the end run against
  // what register_quick_capture has already registered.
  app->state().manage<shell::GlobalShortcuts>(shortcuts);
  testing::internal::CaptureStderr();
  register_quick_capture(app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to register global shortcut: <Control><Shift>space is held by another program or is not a "
            "key combination\n");

  // Once the other program is gone, the combination is ours.
  other.reset();
  testing::internal::CaptureStderr();
  register_quick_capture(app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  auto press = run_program("xdotool", {"key", "ctrl+shift+space"}, ".");
  ASSERT_TRUE(press) << press.error();
  ASSERT_EQ(press->exit_code, 0) << press->err;
  // The key press arrives as an X event, so nothing happens until the GTK loop runs.
  ASSERT_TRUE(pump_until([&] { return app->focused > 0; }));
  ASSERT_EQ(app->events().size(), 1u) << "one event for a press and its release";
  EXPECT_EQ(app->events()[0].name, "quick-capture-open");
  EXPECT_EQ(app->events()[0].payload, json(nullptr));
  EXPECT_EQ(app->shown, 1);

  // Other keys do not fire it.
  ASSERT_TRUE(run_program("xdotool", {"key", "ctrl+space", "shift+space", "space"}, "."));
  // The condition is never true, so this runs the loop for the full half second and gives an
  // unwanted event time to arrive.
  pump_until([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(app->events().size(), 1u);

  // Registering it again fails cleanly, with the line on standard error.
  testing::internal::CaptureStderr();
  register_quick_capture(app);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to register global shortcut: <Control><Shift>space is already registered\n");

  struct Case {
    const char* accelerator;
    const char* error;
  };
  // An unknown key gets the same message as a combination held elsewhere. The second entry shows
  // that the order of modifiers does not matter: it counts as the combination already registered.
  const Case refused[] = {
      {"<Control>no-such-key", "<Control>no-such-key is held by another program or is not a key combination"},
      {"<Shift><Control>space", "<Shift><Control>space is already registered"},
  };
  for (const auto& c : refused) {
    Status s = shortcuts->register_shortcut(c.accelerator, [](shell::KeyState) {});
    EXPECT_EQ(s ? "" : s.error(), c.error);
  }
  EXPECT_EQ(app->events().size(), 1u);
}

}  // namespace
}  // namespace tv::app
