#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace tv::app {

// The folder in which git runs for `path`: the home folder for an empty (after trimming) or
// "~" path, "~/..." below the home folder, a folder as is, a file's parent folder.
Result<std::filesystem::path> resolve_git_start_dir(const std::optional<std::string>& path);

// Which repository holds `path` and its current branch: {"root": ..., "branch": ...}.
Result<nlohmann::ordered_json> git_resolve_repo(const std::optional<std::string>& path);

}  // namespace tv::app
