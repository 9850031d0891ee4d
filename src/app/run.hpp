#pragma once

namespace tv::app {

// Builds the application and runs its event loop until the main window closes.
// `--automation` lets a WebDriver session drive the window.
int run(int argc, char** argv);

}  // namespace tv::app
