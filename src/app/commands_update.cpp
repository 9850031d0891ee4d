#include "app/commands.hpp"
#include "shell/updater.hpp"

namespace tv::app {
namespace {

// A fresh updater from the application's updater settings.
Result<shell::Updater> obtain_updater(const ArgReader& a) {
  auto settings = a.app()->state().get<shell::UpdaterSettings>();
  if (!settings) return fail("The updater is not available");
  return shell::Updater::create(*settings);
}

Result<nlohmann::json> check_for_updates(const ArgReader& a) {
  auto updater = obtain_updater(a);
  if (!updater) return fail(updater.error());
  auto update = updater->check();
  if (!update) return fail(update.error());
  return nlohmann::json(*update ? (*update)->version : "");
}

// Installs only a verified, completely written package, and restarts only after that; on
// any failure the call answers the error and the program keeps running as it was.
Result<nlohmann::json> install_update(const ArgReader& a) {
  auto updater = obtain_updater(a);
  if (!updater) return fail(updater.error());
  auto update = updater->check();
  if (!update) return fail(update.error());
  if (!*update) return fail("No update is available.");
  auto package = updater->download(**update);
  if (!package) return fail(package.error());
  if (Status s = updater->install(**update, *package); !s) return fail(s.error());
  if (Status s = updater->restart(); !s) return fail(s.error());
  return nlohmann::json(nullptr);
}

}  // namespace

void add_update_commands(Dispatcher& dispatcher) {
  dispatcher.set_body("check_for_updates", check_for_updates);
  dispatcher.set_body("install_update", install_update);
}

}  // namespace tv::app
