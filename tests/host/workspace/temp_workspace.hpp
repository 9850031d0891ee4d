#pragma once
// A fixture with a real temporary folder, holding a workspace folder "ws" and an outside
// folder "out", and with the roaming data folder moved into the temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/temp_dir.hpp"
#include "workspace/roots.hpp"

namespace tv::workspace::test {

namespace fs = std::filesystem;

using tv::test::read_file;
using tv::test::write_file;

class TempWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = fs::canonical(dir.path());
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
  }
  // Registers ws as a root.
  void open_ws() { ASSERT_TRUE(fs_register_root(roots, ws.string()).ok()); }

  tv::test::TempDir dir;
  fs::path tmp, ws, out, data_dir;
  WorkspaceRoots roots;
  std::optional<std::string> saved_config_home;
};

}  // namespace tv::workspace::test
