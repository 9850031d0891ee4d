#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/fs_scope.hpp"
#include "shell/plugin.hpp"
#include "shell/plugin_args.hpp"

namespace tv::shell {

// File access for the page, confined to the scope of the grants: every path must be absolute
// and its canonical form inside one of the scope's folders; the command then works on that
// canonical form. Writes replace files atomically.
class FsPlugin final : public Plugin {
 public:
  // `patterns` as in the capability file ("$APPDATA/**", ...); `folders` maps each variable,
  // "$" included, to its folder.
  FsPlugin(std::vector<std::string> patterns, std::map<std::string, std::filesystem::path> folders);

  std::string_view name() const override { return "fs"; }
  bool handle(std::string_view command, const nlohmann::json& args, const ReplyPtr& reply,
              const AppHandlePtr& app) override;

 private:

  Result<nlohmann::json> read_text_file(const PluginArgs& args);
  Result<nlohmann::json> read_file(const PluginArgs& args);
  Result<nlohmann::json> write_text_file(const PluginArgs& args);
  Result<nlohmann::json> write_file(const PluginArgs& args);
  Result<nlohmann::json> exists(const PluginArgs& args);
  Result<nlohmann::json> mkdir(const PluginArgs& args);
  Result<nlohmann::json> read_dir(const PluginArgs& args);

  // The admitted canonical path of the "path" argument.
  Result<std::filesystem::path> path(const PluginArgs& args) const;
  Result<nlohmann::json> write(const std::filesystem::path& file, std::string_view bytes);

  static const CommandTable<FsPlugin> kCommands;

  FsScope scope_;
};

}  // namespace tv::shell
