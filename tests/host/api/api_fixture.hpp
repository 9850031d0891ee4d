#pragma once
// A running automation API on an ephemeral port, with a fake page that answers its events.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "api/bridge.hpp"
#include "api/lifecycle.hpp"
#include "api/token.hpp"
#include "common/http_client.hpp"
#include "common/test_app.hpp"

namespace tv::api {

using namespace std::chrono_literals;
using nlohmann::json;

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override {
    stop_api_server(app);
    std::lock_guard lock(page_mu);
    for (auto& t : page_threads) t.join();
  }

  void start(std::chrono::milliseconds wait = 3s) {
    auto started = start_api_server(0, app, ApiOptions{wait, {}});
    ASSERT_TRUE(started.ok()) << started.error();
    port = std::stoi(started->substr(started->rfind(':') + 1));
    base = "http://127.0.0.1:" + std::to_string(port);
  }

  std::string token() { return *api_token(); }
  std::shared_ptr<PendingRequests> pending() { return app->state().get<PendingRequests>(); }

  // curl against the server: `args` ends with the path; the token goes along when asked.
  test::HttpReply call(std::vector<std::string> args, bool with_token = true, bool http2 = false) {
    args.back() = base + args.back();
    if (with_token) args.insert(args.begin(), {"-H", "x-api-token: " + token()});
    return test::curl(test::with_protocol(http2, args));
  }

  // The page: answers every "api-request" with answer(event) after `delay`, from its own thread.
  void page(std::function<json(const test::Event&)> answer, std::chrono::milliseconds delay = 0ms) {
    app->on_event = [this, answer, delay](const test::Event& e) {
      if (e.name != "api-request") return;
      std::lock_guard lock(page_mu);
      page_threads.emplace_back([this, answer, delay, e] {
        std::this_thread::sleep_for(delay);
        api_respond(*pending(), e.payload["request_id"].get<std::string>(), answer(e));
      });
    };
  }

  std::vector<test::Event> events(const std::string& name) {
    std::vector<test::Event> out;
    for (auto& e : app->events())
      if (e.name == name) out.push_back(e);
    return out;
  }

  std::shared_ptr<test::TestApp> app = std::make_shared<test::TestApp>();
  int port = 0;
  std::string base;
  std::mutex page_mu;
  std::vector<std::thread> page_threads;
};

}  // namespace tv::api
