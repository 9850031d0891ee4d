#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_table.hpp"
#include "shell/grants.hpp"
#include "support/result.hpp"

namespace tv::shell {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool decorations = true;
  bool resizable = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;
};

// Everything the shell needs to build the application, fixed at build time.
struct Context {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string csp;
  WindowConfig window;
  UpdaterConfig updater;
  Grants grants;
  std::span<const EmbeddedAsset> assets;
};

// Builds the context from the configuration and capability files and the embedded page.
Result<Context> build_context(std::string_view config_json, std::string_view capability_json,
                              std::span<const EmbeddedAsset> assets);

}  // namespace tv::shell
