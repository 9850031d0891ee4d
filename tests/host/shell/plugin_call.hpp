#pragma once
// Calls a plugin command the way the shell does and collects its one answer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <optional>
#include <string>

#include "common/test_app.hpp"
#include "shell/plugin.hpp"

namespace tv::test {

struct Answer {
  bool handled = false;
  std::optional<nlohmann::json> value;
  std::string error;
};

inline Answer call(shell::Plugin& plugin, std::string_view command, const nlohmann::json& args) {
  auto reply = std::make_shared<TestReply>();
  Answer a;
  a.handled = plugin.handle(command, args, reply, std::make_shared<TestApp>());
  if (!a.handled) return a;
  EXPECT_TRUE(reply->wait());
  a.value = reply->value();
  a.error = reply->error().value_or("");
  return a;
}

// The value of a command that must succeed.
inline nlohmann::json call_ok(shell::Plugin& plugin, std::string_view command, const nlohmann::json& args) {
  Answer a = call(plugin, command, args);
  EXPECT_TRUE(a.handled && a.value) << command << " " << args.dump() << ": " << a.error;
  return a.value.value_or(nullptr);
}

// While alive, writing past `bytes` into any file fails with EFBIG, even for root: a way to
// make a write fail half-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

}  // namespace tv::test
