#pragma once
#include "app/dispatcher.hpp"

namespace tv::app {

// Installs the body of every command the program has.
void install_commands(Dispatcher& dispatcher);

// One installer per area, each in its own commands_<area>.cpp.
void add_fs_commands(Dispatcher& dispatcher);
void add_fetch_commands(Dispatcher& dispatcher);
void add_git_commands(Dispatcher& dispatcher);
void add_update_commands(Dispatcher& dispatcher);
void add_api_commands(Dispatcher& dispatcher);

}  // namespace tv::app
