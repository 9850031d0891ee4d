#pragma once
// A fixture with a real temporary folder, holding a workspace folder "ws" and an outside
// folder "out", and with the roaming data folder moved into the temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/temp_dir.hpp"
#include "workspace/beneath.hpp"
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

// How the file commands resolve paths beneath a folder: by the kernel where it can, or name by
// name as where it cannot. Fixtures with this parameter run their tests both ways.
enum class Beneath { kernel, name_walk };

inline std::string beneath_name(const ::testing::TestParamInfo<Beneath>& info) {
  return info.param == Beneath::kernel ? "kernel" : "name_walk";
}

template <class Base>
class BothResolutions : public Base, public ::testing::WithParamInterface<Beneath> {
 protected:
  void SetUp() override {
    force_name_walk(GetParam() == Beneath::name_walk);
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    force_name_walk(false);
  }
};

}  // namespace tv::workspace::test
