#include "app/commands.hpp"
#include "app/git_repo.hpp"

namespace tv::app {

void add_git_commands(Dispatcher& dispatcher) {
  dispatcher.set_body("git_resolve_repo", [](const ArgReader& a) -> Result<nlohmann::json> {
    auto info = git_resolve_repo(a.optional_text("path"));
    if (!info) return fail(info.error());
    return nlohmann::json(*info);
  });
}

}  // namespace tv::app
