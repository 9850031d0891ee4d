/*
 * Runs the updater's two commands through the dispatcher against a local HTTPS server and a small
 * program file in a temporary folder, then checks the reply, the file, its folder and the requests
 * the server saw. Each call copies the fixture's settings into a new application, so a test
 * arranges settings and routes first and calls afterwards. The flush and restart hooks only write
 * to a shared event list, which shows both their order and their absence. The last test uses no
 * hooks: it forks, and the child is really replaced by the program.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "common/temp_dir.hpp"
#include "common/test_app.hpp"
#include "https_test_server.hpp"
#include "shell/updater.hpp"
#include "test_signer.hpp"

namespace tv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::HttpsTestServer;
using test::TempDir;
using test::TestSigner;

// Both programs have the same length, so a comparison of sizes could not tell an installed update
// from the old file.
const std::string kOldProgram = "#!/bin/sh\necho old\n";
const std::string kNewProgram = "#!/bin/sh\necho new\n";
// What the endpoint template in the fixture becomes for target linux, arch x86_64 and version
// 0.2.1. On another platform the updater would ask for a different path and get 404.
constexpr const char* kCheckPath = "/tindravel/linux/x86_64/0.2.1";

// A successful install replies with JSON null, which is a value that is present; an empty optional
// means that side of the reply was not given.
struct Outcome {
  std::optional<json> value;
  std::optional<std::string> error;
};

// A copy of a program to update, a release server, a signing key, and the application
// whose updater settings point at them.
class UpdateCommands : public ::testing::Test {
 protected:
  // The body may use the temporary folder, certificate, server and signer because members are
  // initialised, in the order of their declaration, before it runs.
  UpdateCommands() {
    test::write_file(tmp / "cert.pem", cert.cert_pem);
    test::write_file(program, kOldProgram);
    fs::permissions(program, fs::perms(0755));
    settings.endpoints = {server.url("/tindravel/{{target}}/{{arch}}/{{current_version}}")};
    settings.pubkey = signer.public_key();
    settings.current_version = "0.2.1";
    settings.program = program;
    // The server's certificate is self-signed, so a connection is accepted only while the settings
    // name it as an authority. Clearing this field is how a later case provokes the certificate
    // error.
    settings.ca_file = (tmp / "cert.pem").string();
    // The hook reads flush_status when it is called, not when it is set up, so a test can still
    // change the result after construction.
    settings.before_restart = [this] {
      events.push_back("flush");
      return flush_status;
    };
    // Returning here, instead of replacing the process, lets install_update finish and send the
    // reply that the tests wait for.
    settings.restart = [this](const fs::path& p) {
      events.push_back("restart " + p.string());
      return ok_status();
    };
  }

  Outcome call(const std::string& command) {
    Dispatcher d;
    install_commands(d);
    // A new application for every call means that install_update cannot lean on state kept there
    // by an earlier check_for_updates; it has to find the release itself.
    auto app = std::make_shared<test::TestApp>();
    app->state().manage(std::make_shared<shell::UpdaterSettings>(settings));
    auto reply = std::make_shared<test::TestReply>();
    EXPECT_TRUE(d.dispatch(test::make_call(app, command, json::object(), reply)));
    EXPECT_TRUE(reply->wait());
    return {reply->value(), reply->error()};
  }

  // Offers `version` with the package at /pkg and `signature`.
  void offer(const std::string& version, const std::string& signature) {
    // The signature goes in as given, so a test can offer a malformed one. Tests that loop offer
    // again on the same path and count on the newest answer being served.
    server.route(kCheckPath, {200, json{{"version", version}, {"notes", "x"}, {"url", server.url("/pkg")},
                                        {"signature", signature}}
                                       .dump()});
  }

  // Everything in the program's folder besides the program and the certificate.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // A temporary or backup file that an install forgot would show up here. Subfolders are listed
    // by name but not entered.
    for (const auto& e : fs::directory_iterator(tmp.path()))
      if (e.path() != program && e.path().filename() != "cert.pem") names.push_back(e.path().filename());
    return names;
  }

  // A refused update must leave the old bytes, no extra file and no hook call. The message may use
  // events.front() because it is evaluated only when the list is not empty.
  void expect_untouched() {
    EXPECT_EQ(test::read_file(program), kOldProgram);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_TRUE(events.empty()) << events.front();
  }

  // The order of these members matters: program is built from tmp and server from cert, so each
  // must be declared after the one it uses.
  TempDir tmp;
  fs::path program = tmp / "tindravel";
  test::TestCertificate cert = test::make_test_certificate();
  HttpsTestServer server{cert};
  TestSigner signer;
  shell::UpdaterSettings settings;
  std::vector<std::string> events;
  Status flush_status = ok_status();
};

TEST_F(UpdateCommands, NoUpdateWhenTheServerSaysSoOrOffersNothingNewer) {
  // The 0.2.1-rc.1 answer is a pre-release and sorts below 0.2.1. None of the 200 answers has a
  // signature, yet no error mentions it: the version is judged before the rest is required.
  for (auto answer : {HttpsTestServer::Response{204, ""},
                      HttpsTestServer::Response{200, json{{"version", "0.2.1"}}.dump()},
                      HttpsTestServer::Response{200, json{{"version", "0.2.0"}, {"url", "x"}}.dump()},
                      HttpsTestServer::Response{200, json{{"version", "0.2.1-rc.1"}}.dump()}}) {
    server.route(kCheckPath, answer);
    // Having no update is an ordinary value for the check but an error for the install.
    EXPECT_EQ(call("check_for_updates").value, json("")) << answer.body;
    EXPECT_EQ(call("install_update").error, "No update is available.") << answer.body;
  }
  expect_untouched();
  auto seen = server.requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].target, kCheckPath);
  EXPECT_EQ(seen[0].user_agent, "tindravel-updater/0.2.1");
  for (const auto& r : seen) EXPECT_EQ(r.target, kCheckPath) << "nothing is downloaded";
}

TEST_F(UpdateCommands, InstallsAVerifiedPackageThenFlushesAndRestarts) {
  offer("0.3.0", signer.sign(kNewProgram));
  server.route("/pkg", {200, kNewProgram});
  EXPECT_EQ(call("check_for_updates").value, json("0.3.0"));

  auto out = call("install_update");
  ASSERT_TRUE(out.value) << *out.error;
  EXPECT_EQ(*out.value, json(nullptr));
  EXPECT_EQ(test::read_file(program), kNewProgram);
  // A newly written file is not normally executable, so the mode has to be carried over from the
  // old program or the restart could not run it.
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0755)) << "keeps the program's permissions";
  EXPECT_TRUE(leftovers().empty());
  // The whole list is compared to fix the order: settings must be saved first, as nothing of the
  // old process is left to save them after a real restart.
  EXPECT_EQ(events, (std::vector<std::string>{"flush", "restart " + program.string()}));
  auto seen = server.requests();
  ASSERT_EQ(seen.back().target, "/pkg");
  EXPECT_EQ(seen.back().accept, "application/octet-stream");
}

TEST_F(UpdateCommands, NoRestartWhenTheSettingsCannotBeSavedFirst) {
  // The flush comes after the install, so its failure cannot undo the update: the new program
  // stays on disk, the reply says so, and the event list ends at the flush.
  flush_status = fail("disk full");
  offer("0.3.0", signer.sign(kNewProgram));
  server.route("/pkg", {200, kNewProgram});
  EXPECT_EQ(call("install_update").error, "The update is installed but the program was not restarted: disk full");
  EXPECT_EQ(test::read_file(program), kNewProgram);
  EXPECT_EQ(events, std::vector<std::string>{"flush"});
}

TEST_F(UpdateCommands, ReleaseListedPerPlatform) {
  // The entry is chosen by target and arch joined with a hyphen. The Windows entry points at a
  // reserved name that does not resolve, so choosing it would fail the install.
  server.route(kCheckPath, {200, json{{"version", "1.0.0"},
                                      {"platforms",
                                       {{"windows-x86_64", {{"url", "https://elsewhere.invalid/x"}, {"signature", "x"}}},
                                        {"linux-x86_64", {{"url", server.url("/pkg")},
                                                          {"signature", signer.sign(kNewProgram)}}}}}}
                                     .dump()});
  server.route("/pkg", {200, kNewProgram});
  EXPECT_EQ(call("install_update").value, json(nullptr));
  EXPECT_EQ(test::read_file(program), kNewProgram);
}

TEST_F(UpdateCommands, ABadPackageIsNeitherInstalledNorRestarted) {
  TestSigner stranger;
  std::string tampered = kNewProgram + "rm -rf ~\n";
  struct Case {
    const char* what;
    std::string signature;
    HttpsTestServer::Response package;
    std::string error;
  };
  // The stranger has its own random key id, which is what gives the message about a different key.
  // A changed package under the right key id gives the mismatch message instead.
  const Case cases[] = {
      {"tampered package", signer.sign(kNewProgram), {200, tampered},
       "The update's signature does not match its package"},
      {"foreign key", stranger.sign(kNewProgram), {200, kNewProgram},
       "The update was signed with a different key than the configured one"},
      {"garbage signature", "not a signature", {200, kNewProgram}, "The update's signature is malformed"},
      {"missing package", signer.sign(kNewProgram), {404, "gone"}, "Download request failed with status: 404"},
      {"server error", signer.sign(kNewProgram), {503, ""}, "Download request failed with status: 503"},
  };
  for (const auto& c : cases) {
    offer("0.3.0", c.signature);
    server.route("/pkg", c.package);
    EXPECT_EQ(call("install_update").error, c.error) << c.what;
    // Checked inside the loop, because each case relies on the one before having changed nothing.
    expect_untouched();
  }
}

TEST_F(UpdateCommands, ThePlaceholderKeyFailsClosed) {
  settings.pubkey = "REPLACE_WITH_THE_UPDATE_SIGNING_PUBLIC_KEY_";
  offer("0.3.0", signer.sign(kNewProgram));
  server.route("/pkg", {200, kNewProgram});
  // The check verifies no signature and so works without a usable key; only the install needs one.
  EXPECT_EQ(call("check_for_updates").value, json("0.3.0"));
  EXPECT_EQ(call("install_update").error,
            "The configured update public key is not a valid signing key, so no update can be verified");
  expect_untouched();
}

TEST_F(UpdateCommands, BrokenReleaseEndpointsFailBothCommands) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string error_start;
  };
  // Each case spoils one thing in a release that is otherwise good. Only the start of the error is
  // compared, since the certificate message goes on with text from the TLS library.
  const Case cases[] = {
      {"server error", [&] { server.route(kCheckPath, {500, "oops"}); }, "Update check failed with status: 500"},
      {"not JSON", [&] { server.route(kCheckPath, {200, "<html>"}); }, "Invalid update response: not a JSON object"},
      {"no version", [&] { server.route(kCheckPath, {200, "{}"}); }, "Invalid update response: no version"},
      {"bad version", [&] { server.route(kCheckPath, {200, R"({"version":"3"})"}); },
       "Invalid update response: \"3\" is not a version"},
      {"no url", [&] { server.route(kCheckPath, {200, R"({"version":"0.3.0","signature":"s"})"}); },
       "Invalid update response: the release needs a url and a signature"},
      {"no release for this platform",
       [&] { server.route(kCheckPath, {200, R"({"version":"0.3.0","platforms":{"darwin-aarch64":{}}})"}); },
       "The update response has no release for linux-x86_64"},
      {"plain http download",
       [&] { server.route(kCheckPath, {200, R"({"version":"0.3.0","url":"http://127.0.0.1/p","signature":"s"})"}); },
       "The update's download address must use https: http://127.0.0.1/p"},
      {"untrusted certificate", [&] { settings.ca_file = ""; }, "Update check failed: SSL certificate problem"},
      {"plain http endpoint", [&] { settings.endpoints = {"http://127.0.0.1:9/{{target}}"}; },
       "The update endpoint must use https: http://127.0.0.1:9/{{target}}"},
      {"no endpoint", [&] { settings.endpoints.clear(); }, "No update endpoint is configured"},
  };
  for (const auto& c : cases) {
    auto saved = settings;
    // Puts a good release back before each case. Without it, a case that changes only the settings
    // could fail because of the previous case's broken answer.
    offer("0.3.0", signer.sign(kNewProgram));
    c.arrange();
    for (const char* command : {"check_for_updates", "install_update"}) {
      auto out = call(command);
      ASSERT_TRUE(out.error) << c.what << " " << command;
      EXPECT_TRUE(out.error->starts_with(c.error_start)) << c.what << ": " << *out.error;
    }
    settings = saved;
  }
  for (const auto& r : server.requests()) EXPECT_EQ(r.target, kCheckPath) << "nothing is downloaded";
  expect_untouched();
}

TEST_F(UpdateCommands, LaterEndpointsAreTriedWhenOneFails) {
  // The failing endpoint goes in front of the working one, so the version can only be found by
  // moving on after the 502.
  settings.endpoints.insert(settings.endpoints.begin(), server.url("/down"));
  server.route("/down", {502, ""});
  offer("0.3.0", signer.sign(kNewProgram));
  EXPECT_EQ(call("check_for_updates").value, json("0.3.0"));
}

TEST_F(UpdateCommands, AFolderThatCannotTakeTheNewProgramLeavesTheOldOne) {
  if (geteuid() == 0) {
    // Root writes anywhere; a program path below a file fails the same way for everyone.
    settings.program = tmp / "cert.pem" / "tindravel";
  } else {
    // Without write permission on the folder no file can be created in it or renamed over the
    // program, although the program file itself stays writable.
    fs::permissions(tmp.path(), fs::perms(0555));
  }
  offer("0.3.0", signer.sign(kNewProgram));
  server.route("/pkg", {200, kNewProgram});
  auto out = call("install_update");
  // Restored before the assertions, because a failed ASSERT leaves the test at once and the folder
  // could not then be emptied.
  fs::permissions(tmp.path(), fs::perms(0755));
  ASSERT_TRUE(out.error);
  EXPECT_TRUE(out.error->starts_with("Failed to install the update over ")) << *out.error;
  expect_untouched();
}

// The real restart: this process is replaced by the installed program, with the same
// arguments and without the descriptors it had open.
TEST(UpdaterRestart, ExecsTheProgramWithTheSameArguments) {
  TempDir tmp;
  fs::path program = tmp / "prog";
  // $0 is the script's own path, so both files land beside it. $$ is the shell's process id, so
  // the list shows the shell's descriptors and not those of ls.
  test::write_file(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\nls /proc/$$/fd > \"$0.fds\"\n");
  fs::permissions(program, fs::perms(0755));
  shell::UpdaterSettings settings;
  settings.endpoints = {"https://127.0.0.1/"};
  settings.program = program;
  auto updater = shell::Updater::create(settings);
  ASSERT_TRUE(updater) << updater.error();

  // A successful exec does not return, so it happens in a child while the parent stays to check
  // the result.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(2, 57);  // a descriptor without close-on-exec
    updater->restart();
    // Reached only if the restart returned. _exit skips the exit handlers copied from the parent,
    // and 99 fails the status check below.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Our own arguments after the program name, one a line.
  std::string expected = test::read_file("/proc/self/cmdline");
  // The arguments in cmdline each end with a zero byte: "test", "-a", "-b" becomes "-a" and "-b"
  // on lines of their own, just as the script prints them.
  expected = expected.substr(expected.find('\0') + 1);
  std::replace(expected.begin(), expected.end(), '\0', '\n');
  EXPECT_EQ(test::read_file(tmp / "prog.args"), expected);
  // The added newline lets the search match 57 on the first line too, while 157 or 570 still do
  // not match.
  std::string fds = "\n" + test::read_file(tmp / "prog.fds");
  EXPECT_EQ(fds.find("\n57\n"), std::string::npos) << fds;
}

}  // namespace
}  // namespace tv::app
