/*
 * Turns a request into an event for the page and suspends until an answer or the time limit.
 * request_frontend_action files a slot under a fresh id, emits the event with that id and waits on
 * the slot; api_respond takes the slot out by id and sends the result into it. The map and each
 * slot have their own mutex, and the two are not held together.
 */
#include "api/bridge.hpp"

#include <chrono>
#include <cstdio>

namespace tv::api {

using nlohmann::json;

bool ReplySlot::send(json value) {
  {
    std::lock_guard lock(mu_);
    if (!waiting_ || value_) return false;
    value_ = std::move(value);
  }
  arrived_.notify();
  return true;
}

net::Task<std::optional<json>> ReplySlot::receive(std::chrono::milliseconds limit) {
  // The wait's outcome is ignored because value_ decides: an answer landing after the limit but
  // before the lock is still returned. Clearing waiting_ under that same lock makes send refuse
  // anything later.
  co_await arrived_.wait_for(limit);
  std::lock_guard lock(mu_);
  waiting_ = false;
  co_return std::move(value_);
}

namespace {

std::string hex(std::uint64_t n) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(n));
  return buf;
}

std::string reply_body(bool ok, const json& value) {
  // Strict dumping would throw on invalid UTF-8; this handler writes U+FFFD instead, so a reply is
  // still produced.
  std::string v = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return ok ? "{\"ok\":true,\"data\":" + v + "}" : "{\"ok\":false,\"error\":" + v + "}";
}

// Takes the entry out again on every way out of a request that did not get its answer
// through api_respond: time-out, failed emit, or an abandoned request.
struct EntryGuard {
  PendingRequests& pending;
  const std::string& id;
  const std::shared_ptr<ReplySlot>& slot;
  ~EntryGuard() { pending.remove(id, slot); }
};

}  // namespace

std::string PendingRequests::insert(std::shared_ptr<ReplySlot> slot) {
  using namespace std::chrono;
  auto since_epoch = [] { return system_clock::now().time_since_epoch(); };
  auto secs = std::max<std::int64_t>(0, duration_cast<seconds>(since_epoch()).count());
  auto nanos = std::max<std::int64_t>(0, duration_cast<nanoseconds>(since_epoch()).count() % 1'000'000'000);
  std::lock_guard lock(mu_);
  // With nanos 255 taken, the id ending in "-ff" is followed by a try at "-100".
  for (;; ++nanos) {
    std::string id = "api-" + hex(secs) + "-" + hex(nanos);
    if (waiting_.try_emplace(id, slot).second) return id;
  }
}

std::shared_ptr<ReplySlot> PendingRequests::take(const std::string& id) {
  std::lock_guard lock(mu_);
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return nullptr;
  auto slot = std::move(it->second);
  waiting_.erase(it);
  return slot;
}

void PendingRequests::remove(const std::string& id, const std::shared_ptr<ReplySlot>& slot) {
  std::lock_guard lock(mu_);
  auto it = waiting_.find(id);
  if (it != waiting_.end() && it->second == slot) waiting_.erase(it);
}

std::size_t PendingRequests::size() const {
  std::lock_guard lock(mu_);
  return waiting_.size();
}

net::Task<net::Response> request_frontend_action(ApiState state, std::string action, json params, bool created) {
  auto slot = std::make_shared<ReplySlot>();
  // Filed before the emit, so even an immediate answer finds its slot.
  const std::string id = state.pending->insert(slot);
  // Declared after id and slot, since it refers to both and must be destroyed first. Once
  // api_respond has taken the entry, its removal does nothing.
  EntryGuard guard{*state.pending, id, slot};
  json event = {{"request_id", id}, {"action", std::move(action)}, {"params", std::move(params)}};
  if (auto sent = state.app->emit("api-request", event); !sent)
    co_return net::Response::json(500, reply_body(false, "Failed to emit: " + sent.error()));
  auto answer = co_await slot->receive(state.wait);
  if (!answer) co_return net::Response::json(500, reply_body(false, "Timeout waiting for frontend"));
  co_return net::Response::json(created ? 201 : 200, reply_body(true, *answer));
}

void api_respond(PendingRequests& pending, const std::string& request_id, json result) {
  if (auto slot = pending.take(request_id)) slot->send(std::move(result));
}

}  // namespace tv::api
