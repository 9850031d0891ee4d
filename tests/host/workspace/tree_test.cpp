#include <gtest/gtest.h>

#include <functional>

#include "temp_workspace.hpp"
#include "workspace/tree.hpp"

namespace tv::workspace::test {
namespace {

using nlohmann::json;

class Tree : public TempWorkspace {
 protected:
  // The listing as the page receives it.
  json list(const std::string& root) {
    auto tree = fs_list_tree(roots, root);
    EXPECT_TRUE(tree.ok()) << tree.error();
    return tree ? to_json(std::move(*tree)) : json::array();
  }
  static std::vector<std::string> names(const json& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e["name"]);
    return out;
  }
  static const json& child(const json& entries, const std::string& name) {
    for (const auto& e : entries)
      if (e["name"] == name) return e;
    static const json none;
    ADD_FAILURE() << "no entry " << name;
    return none;
  }
};

TEST_F(Tree, ListsFoldersFirstThenByLowerCasedNameWithFixedKeys) {
  EXPECT_EQ(list(ws.string()), json::array());
  write_file(ws / "b.md", "");
  write_file(ws / "A.md", "");
  write_file(ws / "Émile.md", "");
  write_file(ws / "eve.md", "");
  write_file(ws / "z/inner.md", "");
  write_file(ws / "Y/.tindravel/session.json", "");
  write_file(ws / ".tindravel/sessions.json", "");
  write_file(ws / ".Tindravel/kept", "");
  write_file(ws / ".git/HEAD", "");
  write_file(ws / "session.json", "");
  write_file(ws / "back\\slash.md", "");

  json tree = list(ws.string() + "/");
  EXPECT_EQ(names(tree), (std::vector<std::string>{".git", ".Tindravel", "Y", "z", "A.md", "b.md", "back\\slash.md",
                                                   "eve.md", "session.json", "Émile.md"}));
  EXPECT_EQ(child(tree, "Y")["children"], json::array());
  const std::string W = ws.string();
  EXPECT_EQ(child(tree, "z").dump(),
            R"({"children":[{"children":[],"isDirectory":false,"name":"inner.md","path":")" + W +
                R"(/z/inner.md"}],"isDirectory":true,"name":"z","path":")" + W + R"(/z"})");
  EXPECT_EQ(child(tree, "back\\slash.md")["path"], W + "/back\\slash.md");
  EXPECT_EQ(roots.snapshot(), (std::vector<std::string>{W}));
}

TEST_F(Tree, FollowsLinksUnderTheirOwnNamesAndStopsAtCycles) {
  write_file(out / "o.md", "");
  write_file(ws / "sub/s.md", "");
  write_file(ws / "file.md", "");
  fs::create_symlink(out, ws / "to-out");
  fs::create_symlink(ws / "file.md", ws / "alias.md");
  fs::create_symlink(ws, ws / "sub/loop");
  fs::create_symlink(".", ws / "self");

  json tree = list(ws.string());
  const std::string W = ws.string();
  EXPECT_EQ(names(tree), (std::vector<std::string>{"self", "sub", "to-out", "alias.md", "file.md"}));
  const json& to_out = child(tree, "to-out");
  EXPECT_TRUE(to_out["isDirectory"]);
  EXPECT_EQ(child(to_out["children"], "o.md")["path"], W + "/to-out/o.md");
  EXPECT_FALSE(child(tree, "alias.md")["isDirectory"]);
  // A link back to a folder being walked is listed, without going round again.
  const json& loop = child(child(tree, "sub")["children"], "loop");
  EXPECT_TRUE(loop["isDirectory"]);
  EXPECT_EQ(loop["children"], json::array());
  EXPECT_EQ(child(tree, "self")["children"], json::array());
}

TEST_F(Tree, ShowsNamesThatAreNotUtf8WithReplacementCharacters) {
  write_file(ws / "bad\xff.md", "");
  json tree = list(ws.string());
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]["name"], "bad\xEF\xBF\xBD.md");
  EXPECT_EQ(tree[0]["path"], ws.string() + "/bad\xEF\xBF\xBD.md");
  EXPECT_NO_THROW((void)tree.dump());
}

TEST_F(Tree, WalksDeepTreesAndLargeFolders) {
  fs::path deep = ws;
  for (int i = 0; i < 400; ++i) deep /= "d";
  fs::create_directories(deep);
  write_file(deep / "bottom.md", "");
  for (int i = 0; i < 10000; ++i) write_file(ws / "many" / ("f" + std::to_string(10000 + i)), "");

  json tree = list(ws.string());
  const json* level = &child(tree, "d");
  for (int i = 1; i < 400; ++i) level = &child((*level)["children"], "d");
  EXPECT_EQ((*level)["children"][0]["path"], (deep / "bottom.md").string());
  const json& many = child(tree, "many")["children"];
  ASSERT_EQ(many.size(), 10000u);
  for (std::size_t i = 0; i < many.size(); ++i) ASSERT_EQ(many[i]["name"], "f" + std::to_string(10000 + i));
}

TEST_F(Tree, ExpandsEachFolderOncePerListing) {
  // Levels that each link twice to the next: followed naively, 30 levels make 2^30 entries.
  // Once inside the workspace (the levels themselves are there too), once outside it and
  // reached only through one link.
  constexpr int kLevels = 30;
  auto make_levels = [](const fs::path& base) {
    for (int i = 0; i <= kLevels; ++i) {
      const fs::path level = base / ("L" + std::to_string(i));
      write_file(level / "f.md", "");
      if (i == kLevels) continue;
      fs::create_symlink("../L" + std::to_string(i + 1), level / "a");
      fs::create_symlink("../L" + std::to_string(i + 1), level / "b");
    }
  };
  make_levels(ws / "fan");
  make_levels(out / "fan");
  fs::create_symlink(out / "fan" / "L0", ws / "start");
  write_file(ws / "z/inner.md", "");
  fs::create_symlink("z", ws / "a-link");

  json tree = list(ws.string());
  const std::string W = ws.string();
  std::function<std::size_t(const json&)> count = [&](const json& entries) {
    std::size_t n = entries.size();
    for (const auto& e : entries) n += count(e["children"]);
    return n;
  };
  // Inside: every level where it lies, each link to the next listed without children.
  const json& fan = child(tree, "fan")["children"];
  ASSERT_EQ(fan.size(), std::size_t{kLevels + 1});
  for (int i = 0; i < kLevels; ++i) {
    const json& level = child(fan, "L" + std::to_string(i))["children"];
    EXPECT_EQ(names(level), (std::vector<std::string>{"a", "b", "f.md"})) << i;
    for (const char* link : {"a", "b"}) {
      EXPECT_TRUE(child(level, link)["isDirectory"]) << i;
      EXPECT_EQ(child(level, link)["children"], json::array()) << i;
    }
  }
  // Outside: each level once, under the first link that reaches it.
  const json* level = &child(tree, "start");
  std::string path = W + "/start";
  for (int i = 0; i < kLevels; ++i) {
    EXPECT_EQ(child((*level)["children"], "b")["children"], json::array()) << i;
    level = &child((*level)["children"], "a");
    path += "/a";
  }
  EXPECT_EQ(child((*level)["children"], "f.md")["path"], path + "/f.md");
  // A folder in the workspace is expanded where it lies, even when a link to it comes first.
  EXPECT_EQ(child(tree, "a-link")["children"], json::array());
  EXPECT_EQ(names(child(tree, "z")["children"]), (std::vector<std::string>{"inner.md"}));
  // Each level lists a, b and f.md, the last only f.md. Inside: fan, its levels and their
  // entries; outside: start and the entries of its levels; then z, inner.md and a-link.
  constexpr std::size_t kLevelEntries = 3 * kLevels + 1;
  EXPECT_EQ(count(tree), (1 + (kLevels + 1) + kLevelEntries) + (1 + kLevelEntries) + 3);
}

TEST_F(Tree, FailsWholeWithOneMessage) {
  write_file(ws / "file.md", "");
  struct Case {
    std::string root, error;
  } cases[] = {
      {(ws / "file.md").string(), "Workspace root is not a directory"},
      {(ws / "missing").string(),
       "Cannot register workspace root '" + (ws / "missing").string() + "': No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    auto r = fs_list_tree(roots, c.root);
    ASSERT_FALSE(r.ok()) << c.root;
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_TRUE(roots.snapshot().empty());

  // A link to nothing fails the listing, after the root was registered.
  fs::create_symlink(ws / "nothing", ws / "sub-dangling");
  auto r = fs_list_tree(roots, ws.string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(roots.snapshot(), (std::vector<std::string>{ws.string()}));
}

}  // namespace
}  // namespace tv::workspace::test
