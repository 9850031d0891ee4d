#pragma once
// Stand-ins for the window shell in host tests: an application handle that records events
// (and can hand them to a callback, playing the page), and a reply that can be awaited.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/command_call.hpp"

namespace tv::test {

struct Event {
  std::string name;
  nlohmann::json payload;
};

class TestApp : public shell::AppHandle {
 public:
  Status emit(std::string_view event, const nlohmann::json& payload) override {
    std::function<void(const Event&)> cb;
    Event e{std::string(event), payload};
    {
      std::lock_guard lock(mu_);
      if (emit_failure) return fail(*emit_failure);
      events_.push_back(e);
      cb = on_event;
    }
    if (cb) cb(e);
    return ok_status();
  }
  shell::ManagedState& state() override { return state_; }
  void run_on_main(std::function<void()> fn) override { fn(); }
  bool show_main_window() override { return ++shown, true; }
  bool focus_main_window() override { return ++focused, true; }
  bool set_main_window_icon(std::span<const unsigned char>) override { return false; }
  int shown = 0;
  int focused = 0;

  std::vector<Event> events() const {
    std::lock_guard lock(mu_);
    return events_;
  }

  // Called (outside the lock) for each emitted event.
  std::function<void(const Event&)> on_event;
  // When set, emit fails with this message.
  std::optional<std::string> emit_failure;

 private:
  mutable std::mutex mu_;
  std::vector<Event> events_;
  shell::ManagedState state_;
};

// A reply whose outcome a test can wait for.
class TestReply : public shell::Reply {
 public:
  void resolve(const nlohmann::ordered_json& value) override {
    {
      std::lock_guard lock(mu_);
      if (!answered_) text_ = value.dump();
    }
    set(nlohmann::json(value), std::nullopt);
  }
  void reject(const std::string& message) override { set(std::nullopt, message); }

  // Waits for the answer; false on time-out.
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, limit, [&] { return answered_; });
  }
  bool answered() const {
    std::lock_guard lock(mu_);
    return answered_;
  }
  int answers() const {
    std::lock_guard lock(mu_);
    return answers_;
  }
  std::optional<nlohmann::json> value() const {
    std::lock_guard lock(mu_);
    return value_;
  }
  // The resolved value as written, keys in the order the host gave them.
  std::string text() const {
    std::lock_guard lock(mu_);
    return text_;
  }
  std::optional<std::string> error() const {
    std::lock_guard lock(mu_);
    return error_;
  }

 private:
  void set(std::optional<nlohmann::json> v, std::optional<std::string> e) {
    {
      std::lock_guard lock(mu_);
      ++answers_;
      if (answered_) return;
      answered_ = true;
      value_ = std::move(v);
      error_ = std::move(e);
    }
    cv_.notify_all();
  }
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool answered_ = false;
  int answers_ = 0;
  std::optional<nlohmann::json> value_;
  std::string text_;
  std::optional<std::string> error_;
};

// A call of `name` with `args` (nullopt: a raw-bytes payload) on `app`.
inline shell::CommandCall make_call(std::shared_ptr<TestApp> app, std::string name,
                                    std::optional<nlohmann::json> args, std::shared_ptr<TestReply> reply) {
  return shell::CommandCall{std::move(name), std::move(args), std::move(app), std::move(reply)};
}

}  // namespace tv::test
