/*
 * Turns the capability JSON into sets and answers by exact match, so a "*" in a window or command
 * name has no special meaning.
 */
#include "shell/grants.hpp"

namespace tv::shell {

Result<Grants> Grants::parse(const nlohmann::json& capability) {
  Grants g;
  try {
    for (const auto& w : capability.at("windows")) g.windows_.insert(w.get<std::string>());
    for (const auto& k : capability.at("allow")) g.allowed_.insert(k.get<std::string>());
    // A missing "fsScope" gives an empty scope, while a missing "windows" or "allow" fails the
    // parse.
    for (const auto& s : capability.value("fsScope", nlohmann::json::array()))
      g.fs_scope_.push_back(s.at("path").get<std::string>());
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("Invalid capability file: ") + e.what());
  }
  return g;
}

bool Grants::allows(std::string_view window, std::string_view key) const {
  return windows_.contains(window) && allowed_.contains(key);
}

}  // namespace tv::shell
