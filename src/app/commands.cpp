/*
 * Fills the dispatcher by running each area's installer once, before calls are dispatched.
 */
#include "app/commands.hpp"

namespace tv::app {

void install_commands(Dispatcher& dispatcher) {
  add_fs_commands(dispatcher);
  add_fetch_commands(dispatcher);
  add_git_commands(dispatcher);
  add_update_commands(dispatcher);
  add_api_commands(dispatcher);
}

}  // namespace tv::app
