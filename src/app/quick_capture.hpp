#pragma once
#include "shell/app_handle.hpp"
#include "shell/global_shortcut.hpp"

namespace tv::app {

// On a press: tells the page "quick-capture-open" (payload null), then shows and focuses the
// main window. A release does nothing.
void on_quick_capture_shortcut(const shell::AppHandlePtr& app, shell::KeyState state);

// Registers Ctrl+Shift+Space for quick capture with the application's global shortcuts; a
// failure is written to standard error and start-up goes on.
void register_quick_capture(const shell::AppHandlePtr& app);

}  // namespace tv::app
