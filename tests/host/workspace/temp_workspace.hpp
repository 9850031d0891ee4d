#pragma once
// A fixture with a real temporary folder, holding a workspace folder "ws" and an outside
// folder "out", and with the roaming data folder moved into the temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "workspace/roots.hpp"

namespace tv::workspace::test {

namespace fs = std::filesystem;

inline void put(const fs::path& file, std::string_view data) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The whole file, or nothing when it cannot be opened.
inline std::optional<std::string> slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tv-ws-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    tmp = fs::canonical(pattern);
    ws = tmp / "ws";
    out = tmp / "out";
    fs::create_directories(ws);
    fs::create_directories(out);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_config_home = old;
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    data_dir = tmp / "config" / "com.kelmorvane.tindravel";
  }
  void TearDown() override {
    if (saved_config_home)
      ::setenv("XDG_CONFIG_HOME", saved_config_home->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::permissions(tmp, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(tmp, ec);
  }
  // Registers ws as a root.
  void open_ws() { ASSERT_TRUE(fs_register_root(roots, ws.string()).ok()); }

  fs::path tmp, ws, out, data_dir;
  WorkspaceRoots roots;
  std::optional<std::string> saved_config_home;
};

}  // namespace tv::workspace::test
