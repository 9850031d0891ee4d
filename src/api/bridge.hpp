#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "net/http.hpp"
#include "net/signal.hpp"
#include "shell/app_handle.hpp"

namespace tv::api {

// Carries one answer from the page to the request that waits for it.
class ReplySlot {
 public:
  // Hands the answer over; false (answer dropped) when the request stopped waiting.
  bool send(nlohmann::json value);
  // Waits up to `limit`; the answer, or nullopt on time-out. The request stops waiting then.
  net::Task<std::optional<nlohmann::json>> receive(std::chrono::milliseconds limit);

 private:
  std::mutex mu_;
  std::optional<nlohmann::json> value_;
  bool waiting_ = true;
  net::Signal arrived_;
};

// The requests waiting for the page, by request id. One per process, registered as managed
// state by the first server start. The lock is held for one map operation at a time.
class PendingRequests {
 public:
  // Files `slot` under a new id of the form "api-<hex seconds>-<hex nanoseconds>"; an id in
  // use is never replaced: the nanoseconds are bumped until the id is free.
  std::string insert(std::shared_ptr<ReplySlot> slot);
  std::shared_ptr<ReplySlot> take(const std::string& id);
  // Removes the entry of `id` if it still holds `slot`.
  void remove(const std::string& id, const std::shared_ptr<ReplySlot>& slot);
  std::size_t size() const;

 private:
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::shared_ptr<ReplySlot>> waiting_;
};

// What every API route handler gets: the application (to reach the page) and the map.
struct ApiState {
  shell::AppHandlePtr app;
  std::shared_ptr<PendingRequests> pending;
  std::chrono::milliseconds wait{10'000};  // how long the page has to answer
};

// Sends `action` with `params` to the page as "api-request" and answers with the page's
// result: 200 (201 when `created`) {"ok":true,"data":<result>}, or 500 {"ok":false,"error":…}
// when the event cannot be sent or the page does not answer within state.wait.
net::Task<net::Response> request_frontend_action(ApiState state, std::string action, nlohmann::json params,
                                                 bool created);

// The page's answer to a request id; an id nobody waits for is ignored.
void api_respond(PendingRequests& pending, const std::string& request_id, nlohmann::json result);

}  // namespace tv::api
