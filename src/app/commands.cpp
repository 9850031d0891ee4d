#include "app/commands.hpp"

namespace tv::app {

void install_commands(Dispatcher& /*dispatcher*/) {}

}  // namespace tv::app
