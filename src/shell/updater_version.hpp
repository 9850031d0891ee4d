#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::shell {

// A release version: MAJOR.MINOR.PATCH with an optional pre-release part ("-beta.2") and
// build part ("+42"); a leading "v" is allowed.
struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // empty for a release
};

std::optional<Version> parse_version(std::string_view text);

// Precedence: negative when a < b, 0 when equal, positive when a > b. The build part is
// ignored; a pre-release comes before its release.
int compare_versions(const Version& a, const Version& b);

}  // namespace tv::shell
