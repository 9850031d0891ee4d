/*
 * Builds real git repositories in temporary folders and checks how a path given by the page is
 * turned into a repository root and branch. Some tests go through the dispatcher, to cover
 * argument handling and the text of the answer, and others call git_resolve_repo or
 * resolve_git_start_dir directly. The environment and the current folder belong to the whole
 * process, so tests that change them restore them before they end. Repositories must be built
 * before PATH is replaced, because the helper itself runs git.
 */
#include "app/git_repo.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/child_process.hpp"
#include "app/commands.hpp"
#include "common/temp_dir.hpp"
#include "common/test_app.hpp"

namespace tv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  // Passing no value removes the variable. Only the pointer to the name is kept, so the name must
  // outlive the object; the callers here pass string literals.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which the destructor answers by unsetting it
  // rather than by setting it to an empty string.
  std::optional<std::string> old_;
};

// The assertions end only this helper, not the calling test; a failed git command is recorded and
// the test goes on.
void git(const fs::path& dir, std::vector<std::string> args) {
  // The identity is given on the command line so that commits work on a machine with no git user
  // configured. These options must stand before the subcommand, hence the insertion at the front.
  args.insert(args.begin(), {"-c", "user.name=Test", "-c", "user.email=test@example.invalid"});
  auto r = run_program("git", args, dir);
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->exit_code, 0) << r->err;
}

// A repository on branch "trunk" with one commit and a file in a sub-folder.
void make_repo(const fs::path& dir, bool with_commit = true) {
  fs::create_directories(dir);
  git(dir, {"init", "-q", "-b", "trunk"});
  test::write_file(dir / "notes" / "draft.md", "# draft\n");
  // Stopping here leaves a repository whose branch exists in name only, with no commit for HEAD to
  // point to.
  if (!with_commit) return;
  git(dir, {"add", "."});
  git(dir, {"commit", "-q", "-m", "first"});
}

// Calls the command through the dispatcher, as the page would.
struct Outcome {
  // A finished call fills either value or error; tests check which one before reading it.
  std::optional<json> value;
  std::optional<std::string> error;
  std::string text;  // the answer as the page receives it
};
Outcome call_git_resolve_repo(json args) {
  Dispatcher d;
  install_commands(d);
  auto app = std::make_shared<test::TestApp>();
  auto reply = std::make_shared<test::TestReply>();
  EXPECT_TRUE(d.dispatch(test::make_call(app, "git_resolve_repo", std::move(args), reply)));
  EXPECT_TRUE(reply->wait());
  return {reply->value(), reply->error(), reply->text()};
}

class GitRepo : public ::testing::Test {
 protected:
  TempDir tmp;
  // Git reports a root with symbolic links resolved, so the expected path is made canonical as
  // well, or the comparison could fail where the temporary folder is reached through a link. It
  // must be declared after tmp, since members are initialised in declaration order.
  fs::path repo = fs::canonical(tmp.path()) / "repo";
};

TEST_F(GitRepo, FolderOrFileInsideGivesRootAndBranch) {
  make_repo(repo);
  for (const auto& path : {repo, repo / "notes", repo / "notes" / "draft.md"}) {
    auto out = call_git_resolve_repo({{"path", path.string()}});
    ASSERT_TRUE(out.value) << *out.error;
    EXPECT_EQ(*out.value, (json{{"root", repo.string()}, {"branch", "trunk"}})) << path;
    // Comparing json values does not depend on key order; this comparison of the text also fixes
    // "root" before "branch" and the absence of spaces.
    EXPECT_EQ(out.text, R"({"root":")" + repo.string() + R"(","branch":"trunk"})");
  }
}

TEST_F(GitRepo, DetachedHeadAndFreshRepositoryStillAnswer) {
  make_repo(repo);
  git(repo, {"checkout", "-q", "--detach"});
  auto detached = git_resolve_repo(repo.string());
  ASSERT_TRUE(detached) << detached.error();
  EXPECT_EQ((*detached)["branch"], "HEAD");

  // No commit yet: the branch run fails, and what git printed on standard output is kept.
  fs::path fresh = tmp / "fresh";
  make_repo(fresh, false);
  auto info = git_resolve_repo(fresh.string());
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ((*info)["root"], fs::canonical(fresh).string());
  EXPECT_EQ((*info)["branch"], "HEAD");
}

TEST_F(GitRepo, OutsideARepositoryTheMessageIsGitsOwnComplaint) {
  fs::create_directories(tmp / "plain");
  // Keeps git from searching the temporary folder and those above it, so a repository that happens
  // to enclose them cannot be found.
  ScopedEnv ceiling("GIT_CEILING_DIRECTORIES", tmp.path().string());
  auto out = call_git_resolve_repo({{"path", (tmp / "plain").string()}});
  ASSERT_TRUE(out.error);
  EXPECT_TRUE(out.error->starts_with("fatal: not a git repository")) << *out.error;
  EXPECT_FALSE(out.error->ends_with("\n"));
}

TEST_F(GitRepo, HomeFolderRules) {
  make_repo(repo);
  // The home folder is itself the repository, so any path that falls back to home or expands to
  // something inside it gives the same root and branch.
  ScopedEnv home("HOME", repo.string());
  struct Case {
    json args;
    std::string error;  // empty: answers with the home repository
  };
  // Null, missing and blank paths mean home, and a lone "~" is recognised even with spaces around
  // it. Other paths are used exactly as given: " ~/notes/draft.md" is not expanded because of its
  // leading space, and a trailing space stays part of the name. The error repeats the page's own
  // text, even past an embedded zero byte.
  const Case cases[] = {
      {json::object(), ""},
      {{{"path", nullptr}}, ""},
      {{{"path", ""}}, ""},
      {{{"path", " \t "}}, ""},
      {{{"path", "~"}}, ""},
      {{{"path", "  ~ "}}, ""},
      {{{"path", "~/notes/draft.md"}}, ""},
      {{{"path", "~/notes"}}, ""},
      {{{"path", " ~/notes/draft.md"}}, "Path does not exist:  ~/notes/draft.md"},
      {{{"path", "~notes"}}, "Path does not exist: ~notes"},
      {{{"path", "~/missing"}}, "Path does not exist: ~/missing"},
      {{{"path", (tmp / "nowhere").string() + " "}}, "Path does not exist: " + (tmp / "nowhere").string() + " "},
      {{{"path", repo.string() + std::string(1, '\0') + "x"}},
       "Path does not exist: " + repo.string() + std::string(1, '\0') + "x"},
  };
  for (const auto& c : cases) {
    auto out = call_git_resolve_repo(c.args);
    if (c.error.empty()) {
      ASSERT_TRUE(out.value) << c.args << ": " << *out.error;
      EXPECT_EQ(*out.value, (json{{"root", repo.string()}, {"branch", "trunk"}})) << c.args;
    } else {
      EXPECT_EQ(out.error, c.error) << c.args;
    }
  }
  // A file cannot be a working folder, so the folder holding it is the start: "~/notes/draft.md"
  // gives the repository's "notes".
  auto start = resolve_git_start_dir("~/notes/draft.md");
  ASSERT_TRUE(start);
  EXPECT_EQ(*start, repo / "notes");
}

TEST_F(GitRepo, FileNamedRelativeToTheCurrentFolder) {
  make_repo(repo);
  fs::path old = fs::current_path();
  fs::current_path(repo / "notes");
  auto info = git_resolve_repo("draft.md");
  // Restored before the assertion, because a failed ASSERT_TRUE returns at once and would leave
  // later tests in a folder that is about to be deleted.
  fs::current_path(old);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ((*info)["root"], repo.string());
}

TEST_F(GitRepo, GitMissingFromPath) {
  make_repo(repo);
  fs::create_directories(tmp / "empty-bin");
  // PATH names one existing but empty folder, so the lookup of git finds nothing.
  ScopedEnv path("PATH", (tmp / "empty-bin").string());
  auto out = call_git_resolve_repo({{"path", repo.string()}});
  EXPECT_EQ(out.error, "Failed to spawn git: program not found");
}

TEST_F(GitRepo, ErrorOutputIsDecodedAndTrimmed) {
  // A stand-in git that complains with bytes that are not UTF-8 and echoes its arguments.
  fs::path bin = tmp / "bin";
  // The script writes a blank line, then each argument followed by "|", then text holding the byte
  // 0xFF (octal 377), and exits with 3. The expected message has lost the white space at both
  // ends, and the bad byte has become U+FFFD, written as EF BF BD in UTF-8.
  test::write_file(bin / "git", "#!/bin/sh\nprintf ' \\n' >&2\nprintf '%s|' \"$@\" >&2\nprintf 'bad \\377 end \\n' >&2\nexit 3\n");
  fs::permissions(bin / "git", fs::perms::owner_all);
  fs::create_directories(repo);
  ScopedEnv path("PATH", bin.string());
  auto info = git_resolve_repo(repo.string());
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error(), "rev-parse|--show-toplevel|bad \xEF\xBF\xBD end");
}

}  // namespace
}  // namespace tv::app
