/*
 * Turns the two JSON texts into one Context, reporting a parse error, a missing key or a wrong
 * type as a failed Result instead of an exception.
 */
#include "shell/context.hpp"

#include <nlohmann/json.hpp>

namespace tv::shell {

Result<Context> build_context(std::string_view config_json, std::string_view capability_json,
                              std::span<const EmbeddedAsset> assets) {
  Context ctx;
  try {
    const auto config = nlohmann::json::parse(config_json);
    ctx.product_name = config.at("productName").get<std::string>();
    ctx.version = config.at("version").get<std::string>();
    ctx.identifier = config.at("identifier").get<std::string>();
    ctx.csp = config.at("app").at("security").at("csp").get<std::string>();
    // Only the first window is read; an empty list throws and is reported below.
    const auto& w = config.at("app").at("windows").at(0);
    // Values read with at() are required, while value() falls back only when the key is absent; a
    // wrong type still throws.
    ctx.window = WindowConfig{w.at("label"),         w.at("title"),          w.at("url"),
                              w.at("width"),         w.at("height"),         w.value("minWidth", 0),
                              w.value("minHeight", 0), w.value("center", false), w.value("decorations", true),
                              w.value("resizable", true)};
    const auto& updater = config.at("plugins").at("updater");
    ctx.updater.endpoints = updater.at("endpoints").get<std::vector<std::string>>();
    ctx.updater.pubkey = updater.at("pubkey").get<std::string>();
    auto grants = Grants::parse(nlohmann::json::parse(capability_json));
    if (!grants) return fail(grants.error());
    ctx.grants = std::move(*grants);
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("Invalid application configuration: ") + e.what());
  }
  // Only a view is kept, so the table must outlive the context.
  ctx.assets = assets;
  return ctx;
}

}  // namespace tv::shell
