#pragma once
#include "shell/app_handle.hpp"

namespace tv::app {

// Runs once on the main thread after the main window exists.
void setup_app(const shell::AppHandlePtr& app);

}  // namespace tv::app
