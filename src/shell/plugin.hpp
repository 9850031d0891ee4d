#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"
#include "shell/command_call.hpp"

namespace tv::shell {

// A platform plugin: the page reaches its commands as "plugin:<name>|<command>".
class Plugin {
 public:
  virtual ~Plugin() = default;

  // The area name in command keys ("dialog", "store", ...).
  virtual std::string_view name() const = 0;

  // Called once when the application is built, in the order plugins were added.
  virtual Status init(const AppHandlePtr& /*app*/) { return ok_status(); }

  // Script run in the page before its own scripts (may be empty).
  virtual std::string init_script() const { return {}; }

  // Answers one call of `command` (already checked against the grants). Returns false when
  // the plugin has no such command. May answer later, from any thread.
  virtual bool handle(std::string_view command, const nlohmann::json& args, const ReplyPtr& reply,
                      const AppHandlePtr& app) = 0;

  // Called once when the application exits, on the main thread.
  virtual void on_exit() {}
};

using PluginPtr = std::unique_ptr<Plugin>;

}  // namespace tv::shell
