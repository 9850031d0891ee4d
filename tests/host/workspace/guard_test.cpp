#include <gtest/gtest.h>

#include "temp_workspace.hpp"
#include "workspace/paths.hpp"
#include "workspace/roots.hpp"

namespace tv::workspace::test {
namespace {

class Guard : public TempWorkspace {
 protected:
  void SetUp() override {
    TempWorkspace::SetUp();
    write_file(ws / "a.md", "a");
    write_file(out / "secret.md", "s");
    fs::create_directories(ws / "sub");
    fs::create_directories(tmp / "ws2");
    fs::create_symlink(out, ws / "link_out");
    fs::create_symlink(ws / "sub", ws / "link_in");
  }
  std::string denied(const fs::path& p) { return "Access denied: path is outside the workspace (" + p.string() + ")"; }
};

struct GuardCase {
  std::string path;
  std::string resolved;  // empty when refused
  std::string error;
};

TEST_F(Guard, AdmitsOnlyPathsWithinRootsByWholeComponents) {
  open_ws();
  fs::create_symlink("link_in", ws / "chain");
  fs::create_symlink("../a.md", ws / "sub" / "up");
  fs::create_symlink("loop", ws / "loop");
  const std::string W = ws.string(), T = tmp.string();
  const std::vector<GuardCase> cases = {
      {W + "/a.md", W + "/a.md", ""},
      {W, W, ""},
      {W + "/", W, ""},
      {W + "//sub/./../a.md", W + "/a.md", ""},
      // New files in new folders resolve through the nearest existing ancestor.
      {W + "/new/sub/file.md", W + "/new/sub/file.md", ""},
      // A link inside the root that stays inside resolves to its target.
      {W + "/link_in/x.md", W + "/sub/x.md", ""},
      // Links to links, relative targets with "..", and ".." after a link, which climbs from
      // the link's target as the system does.
      {W + "/chain/x.md", W + "/sub/x.md", ""},
      {W + "/sub/up", W + "/a.md", ""},
      {W + "/link_in/../a.md", W + "/a.md", ""},
      {W + "/link_out/../ws/a.md", W + "/a.md", ""},
      // What does not resolve (a link loop, a name below a file, a file asked for as a folder)
      // is kept as given below the part that does.
      {W + "/loop/x.md", W + "/loop/x.md", ""},
      {W + "/a.md/x", W + "/a.md/x", ""},
      {W + "/a.md/", W + "/a.md", ""},
      // "\" is an ordinary name character here.
      {W + "/a\\b.md", W + "/a\\b.md", ""},
      // Escapes: by "..", by a sibling whose name begins with the root's, by a link.
      {W + "/../out/x.md", "", denied(out / "x.md")},
      {W + "/../out/secret.md", "", denied(out / "secret.md")},
      {T + "/ws2/x.md", "", denied(tmp / "ws2" / "x.md")},
      {T + "/ws2", "", denied(tmp / "ws2")},
      {W + "/link_out/secret.md", "", denied(out / "secret.md")},
      {W + "/link_out/new/new.md", "", denied(out / "new" / "new.md")},
      {"/", "", denied("/")},
      // Malformed paths.
      {"", "", "Invalid path"},
      {W + "/missing/../x.md", "", "Invalid path"},
      {W + std::string("/a.md\0/../../out/secret.md", 26), "", "Invalid path"},
      {"no-such-folder-here/x.md", "", "Path has no resolvable parent"},
  };
  for (const auto& c : cases) {
    auto r = confine_to_workspace(roots, c.path);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.path << ": " << r.error();
      EXPECT_EQ(r->path, c.resolved) << c.path;
      EXPECT_EQ(r->folder, W) << c.path;
    } else {
      ASSERT_FALSE(r.ok()) << c.path << " resolved to " << r->path;
      EXPECT_EQ(r.error(), c.error) << c.path;
    }
  }
}

TEST_F(Guard, RefusesEverythingOutsideTheDataFolderBeforeAnyRoot) {
  auto r = confine_to_workspace(roots, (ws / "a.md").string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), denied(ws / "a.md"));
}

TEST_F(Guard, AdmitsTheRoamingDataFolderWhetherOrNotItExists) {
  const std::string state = (data_dir / "tindravel-state.json").string();
  auto before = confine_to_workspace(roots, state);
  ASSERT_TRUE(before.ok()) << before.error();
  EXPECT_EQ(before->path, state);
  fs::create_directories(data_dir);
  auto after = confine_to_workspace(roots, state);
  ASSERT_TRUE(after.ok()) << after.error();
  EXPECT_EQ(after->path, state);
  // Its sibling with a longer name is another folder.
  auto sibling = confine_to_workspace(roots, data_dir.string() + "2/x");
  EXPECT_FALSE(sibling.ok());
}

TEST_F(Guard, RefusalShowsNamesThatAreNotUtf8AsReplacementCharacters) {
  open_ws();
  auto r = confine_to_workspace(roots, ws.string() + "/../out/bad\xff\xfe.md");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), denied(out / "bad\xEF\xBF\xBD\xEF\xBF\xBD.md"));
}

TEST_F(Guard, RegistersExistingFoldersOnce) {
  ASSERT_TRUE(fs_register_root(roots, ws.string()).ok());
  ASSERT_TRUE(fs_register_root(roots, ws.string() + "/").ok());
  ASSERT_TRUE(fs_register_root(roots, tmp.string() + "//ws/sub/..").ok());
  ASSERT_TRUE(fs_register_root(roots, (ws / "link_in" / "..").string()).ok());  // the link's target's parent
  EXPECT_EQ(roots.snapshot(), (std::vector<std::string>{ws.string()}));

  struct Case {
    std::string path, error;
  } cases[] = {
      {(ws / "a.md").string(), "Workspace root is not a directory"},
      {(ws / "nope").string(), "Cannot register workspace root '" + (ws / "nope").string() +
                                   "': No such file or directory (os error 2)"},
      {"", "Cannot register workspace root '': No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    auto s = fs_register_root(roots, c.path);
    ASSERT_FALSE(s.ok()) << c.path;
    EXPECT_EQ(s.error(), c.error);
  }
  EXPECT_EQ(roots.snapshot().size(), 1u);
}

TEST(PathForms, NormaliseLexicallyWithoutClimbingAboveTheRoot) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a/./b/../c", "/a/c"}, {"/../../x", "/x"}, {"//a//b/", "/a/b"}, {"/", "/"}, {"/a/b/..", "/a"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalize_path_components(in), want) << in;
  EXPECT_TRUE(lies_within("/ws/x", "/ws"));
  EXPECT_TRUE(lies_within("/ws", "/ws"));
  EXPECT_TRUE(lies_within("/anything", "/"));
  EXPECT_FALSE(lies_within("/ws2/x", "/ws"));
  EXPECT_FALSE(lies_within("/w", "/ws"));
}

}  // namespace
}  // namespace tv::workspace::test
