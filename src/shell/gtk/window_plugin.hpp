#pragma once
#include "shell/plugin.hpp"

namespace tv::shell::gtk {

// The window requests a frameless window's own controls need (drag, minimize, maximize,
// close, focus) and a few queries.
PluginPtr make_window_plugin();

}  // namespace tv::shell::gtk
