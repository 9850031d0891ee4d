#pragma once
#include <memory>

#include "shell/global_shortcut.hpp"
#include "shell/plugin.hpp"

namespace tv::shell::gtk {

// Global shortcuts through keybinder-3.0: X11 only; elsewhere every registration fails with
// a clear message. Needs GTK initialised.
std::shared_ptr<GlobalShortcuts> make_keybinder_shortcuts();

// The global-shortcut plugin: no page commands; it makes the keybinder shortcuts the
// application's managed GlobalShortcuts.
PluginPtr make_global_shortcut_plugin();

}  // namespace tv::shell::gtk
