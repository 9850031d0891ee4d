#pragma once
#include <filesystem>
#include <optional>

namespace tv {

// The user's home folder: $HOME, else the password database's entry; none when both lack it.
std::optional<std::filesystem::path> home_dir();

// $XDG_CONFIG_HOME (or ~/.config) joined with the bundle id: settings store, and the one
// folder besides the workspace roots that the file commands may touch.
std::filesystem::path roaming_data_dir();

// $XDG_DATA_HOME (or ~/.local/share) joined with the bundle id: web view data and build stamp.
// Empty when neither the variable nor HOME is set.
std::optional<std::filesystem::path> local_data_dir();

}  // namespace tv
