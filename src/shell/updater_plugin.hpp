#pragma once
#include "shell/plugin.hpp"
#include "shell/updater.hpp"

namespace tv::shell {

// The updater plugin: it gives the page no commands of its own; it makes `settings` the
// application's UpdaterSettings, from which the update commands obtain their updater.
PluginPtr make_updater_plugin(UpdaterSettings settings);

}  // namespace tv::shell
