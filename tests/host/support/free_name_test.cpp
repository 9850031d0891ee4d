/*
 * Checks the steps from a suggested file name to a free one: cutting it to its last component,
 * putting a number before the extension, and trying names until a predicate says one is not taken.
 */
#include "support/free_name.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tv {
namespace {

// Both slashes and backslashes separate components. The fallback is used where no file name
// remains, as after "folder/", or where the name means a folder, as "..".
TEST(FreeName, BaseNameKeepsOnlyTheLastComponent) {
  struct Case {
    std::string suggested;
    std::string base;
  };
  const std::vector<Case> cases = {
      {"notes.md.pdf", "notes.md.pdf"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\x\\report.pdf", "report.pdf"},
      {"folder/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
  };
  for (const auto& c : cases) EXPECT_EQ(base_file_name(c.suggested, "download"), c.base) << c.suggested;
}

TEST(FreeName, NumbersBeforeTheLastExtension) {
  struct Case {
    std::string name;
    int number;
    std::string numbered;
  };
  // A leading dot does not start an extension, so .bashrc gets its number at the end, while
  // .config.json is split at its second dot.
  const std::vector<Case> cases = {
      {"notes.md.pdf", 2, "notes.md (2).pdf"},
      {"document.pdf", 1, "document (1).pdf"},
      {"README", 3, "README (3)"},
      {".bashrc", 2, ".bashrc (2)"},
      {".config.json", 2, ".config (2).json"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.number), c.numbered) << c.name;
}

TEST(FreeName, TakesTheFirstNameNotTaken) {
  struct Case {
    std::set<std::string> taken;
    int first;
    std::string chosen;
  };
  // The plain name is tried first, then numbers from `first` upwards. With only (3) taken besides
  // the plain name, the search stops at (2).
  const std::vector<Case> cases = {
      {{}, 2, "notes.md.pdf"},
      {{"notes.md.pdf"}, 2, "notes.md (2).pdf"},
      {{"notes.md.pdf", "notes.md (2).pdf"}, 2, "notes.md (3).pdf"},
      {{"notes.md.pdf", "notes.md (3).pdf"}, 2, "notes.md (2).pdf"},
      {{"notes.md.pdf"}, 1, "notes.md (1).pdf"},
  };
  for (const auto& c : cases) {
    auto chosen = free_name("notes.md.pdf", c.first, [&](const std::string& name) { return c.taken.count(name) > 0; });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.chosen);
  }
}

TEST(FreeName, GivesUpWhenEveryNameIsTaken) {
  EXPECT_FALSE(free_name("notes.pdf", 2, [](const std::string&) { return true; }).has_value());
}

}  // namespace
}  // namespace tv
