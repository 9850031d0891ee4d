#pragma once
#include "shell/plugin.hpp"

namespace tv::shell::gtk {

// Native file and message dialogs; also makes the page's alert and confirm native
// (confirm then answers with a promise).
PluginPtr make_dialog_plugin();

}  // namespace tv::shell::gtk
