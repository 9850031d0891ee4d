#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace tv::shell {

// What the main window's page may call among the platform plugins' commands, and where the
// file-system plugin may reach. Read from the capability file built into the program.
class Grants {
 public:
  // Parses the capability file's JSON: {"windows": [...], "allow": ["plugin:area|cmd", ...],
  // "fsScope": [{"path": "$APPDATA/**"}, ...]}.
  static Result<Grants> parse(const nlohmann::json& capability);

  // Whether `window` may call the command key "plugin:<area>|<command>".
  bool allows(std::string_view window, std::string_view key) const;

  // The scope patterns, unexpanded ("$APPDATA/**", ...).
  const std::vector<std::string>& fs_scope() const { return fs_scope_; }

 private:
  std::set<std::string, std::less<>> windows_;
  std::set<std::string, std::less<>> allowed_;
  std::vector<std::string> fs_scope_;
};

}  // namespace tv::shell
