/*
 * Registers git_resolve_repo, which receives no path when the argument is absent or null.
 */
#include "app/commands.hpp"
#include "app/git_repo.hpp"

namespace tv::app {

void add_git_commands(Dispatcher& dispatcher) {
  dispatcher.set_body("git_resolve_repo",
                      [](const ArgReader& a) { return git_resolve_repo(a.optional_text("path")); });
}

}  // namespace tv::app
