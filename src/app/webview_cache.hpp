#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace tv::app {

// The web view's cache folders under the local data folder, in the order they are removed.
inline constexpr std::string_view kWebViewCacheFolders[] = {
    "webview/cache/WebKitCache",
    "webview/cache/CacheStorage",
    "webview/data/serviceworkers",
    "webview/cache/applications",
};

inline constexpr std::string_view kStampFileName = ".build-fingerprint";

// Once per build: unless the stamp file holds exactly `stamp`, removes the cache folders and,
// when every removal succeeded, writes the stamp. Silent on every failure. Returns whether
// the clean-up ran.
bool clear_caches_once_per_build(const std::optional<std::filesystem::path>& local_data_dir,
                                 std::string_view stamp);

}  // namespace tv::app
