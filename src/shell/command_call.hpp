#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"

namespace tv::shell {

// The answer of one page call. Exactly one of resolve/reject takes effect; later ones are
// ignored. Callable from any thread.
class Reply {
 public:
  virtual ~Reply() = default;
  // Objects keep their key order: records as declared, values built key by key sorted.
  virtual void resolve(const nlohmann::ordered_json& value) = 0;
  virtual void reject(const std::string& message) = 0;
};

using ReplyPtr = std::shared_ptr<Reply>;

// One call of a program command from the page.
struct CommandCall {
  std::string name;
  // The arguments object; empty when the call carried raw bytes instead.
  std::optional<nlohmann::json> args;
  AppHandlePtr app;
  ReplyPtr reply;
};

}  // namespace tv::shell
