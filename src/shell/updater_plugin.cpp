/*
 * Hands the updater's settings to the application's shared state during init and declines each
 * command it is offered.
 */
#include "shell/updater_plugin.hpp"

namespace tv::shell {
namespace {

class UpdaterPlugin : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterSettings settings) : settings_(std::move(settings)) {}
  std::string_view name() const override { return "updater"; }
  Status init(const AppHandlePtr& app) override {
    // The state receives its own copy, so changing that one later leaves the plugin's settings as
    // they were.
    app->state().manage(std::make_shared<UpdaterSettings>(settings_));
    return ok_status();
  }
  bool handle(std::string_view, const nlohmann::json&, const ReplyPtr&, const AppHandlePtr&) override {
    return false;
  }

 private:
  UpdaterSettings settings_;
};

}  // namespace

PluginPtr make_updater_plugin(UpdaterSettings settings) {
  return std::make_unique<UpdaterPlugin>(std::move(settings));
}

}  // namespace tv::shell
