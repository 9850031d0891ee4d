#include "support/data_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "support/app_info.hpp"

namespace tv {
namespace {

std::optional<std::filesystem::path> xdg_base(const char* var, const char* home_suffix) {
  const char* value = std::getenv(var);
  // The XDG rules say a relative value is to be ignored.
  if (value && *value && value[0] == '/') return std::filesystem::path(value);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / home_suffix;
}

}  // namespace

std::optional<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return std::filesystem::path(pw->pw_dir);
  return std::nullopt;
}

std::filesystem::path roaming_data_dir() {
  auto base = xdg_base("XDG_CONFIG_HOME", ".config");
  // Without any home folder there is nowhere sensible; the working folder is the last resort.
  return base.value_or(std::filesystem::current_path()) / kBundleId;
}

std::optional<std::filesystem::path> local_data_dir() {
  auto base = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return *base / kBundleId;
}

}  // namespace tv
