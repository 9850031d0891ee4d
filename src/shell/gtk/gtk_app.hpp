#pragma once
#include "shell/builder.hpp"
#include "shell/context.hpp"

namespace tv::shell::gtk {

struct RunOptions {
  // Let a WebDriver session drive the window (only when started for tests).
  bool automation = false;
};

// Builds the application (plugins initialised in order), opens the main window with its web
// view, calls the set-up hook once the window exists, and runs the event loop until the main
// window closes. Returns the process exit status.
int run(Builder builder, Context context, RunOptions options);

}  // namespace tv::shell::gtk
