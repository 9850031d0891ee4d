/*
 * Brings the main window forward when the global quick-capture shortcut is pressed. Registration
 * looks up the shortcut service in the application's state and hands it a callback, which passes
 * each key state on to the handler here.
 */
#include "app/quick_capture.hpp"

#include <cstdio>

namespace tv::app {

void on_quick_capture_shortcut(const shell::AppHandlePtr& app, shell::KeyState state) {
  if (state == shell::KeyState::Released) return;
  // Nothing on the page listens yet; the window comes forward all the same.
  (void)app->emit("quick-capture-open", nullptr);
  app->show_main_window();
  app->focus_main_window();
}

void register_quick_capture(const shell::AppHandlePtr& app) {
  auto shortcuts = app->state().get<shell::GlobalShortcuts>();
  // A missing service and a refused registration both end as a failed Status, so one report below
  // covers them.
  Status registered = shortcuts ? shortcuts->register_shortcut("<Control><Shift>space",
                                                               [app](shell::KeyState state) {
                                                                 on_quick_capture_shortcut(app, state);
                                                               })
                                : fail("global shortcuts are not available");
  if (!registered) std::fprintf(stderr, "Failed to register global shortcut: %s\n", registered.error().c_str());
}

}  // namespace tv::app
