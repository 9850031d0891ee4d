#pragma once

namespace tv::app {

// The process entry: prepares the web view's environment, then runs the application.
int exe_main(int argc, char** argv);

}  // namespace tv::app
