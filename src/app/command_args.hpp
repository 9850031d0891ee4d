#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/command_call.hpp"

namespace tv::app {

// An argument that cannot be read; what() is the whole message for the page.
class ArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a command's arguments by key, with the page-facing messages for every mismatch.
// Each reader throws ArgError at the first argument that cannot be read.
class ArgReader {
 public:
  explicit ArgReader(const shell::CommandCall& call) : call_(call) {}

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  std::uint64_t u64(std::string_view key) const;
  std::optional<std::uint16_t> optional_u16(std::string_view key) const;
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  std::vector<std::string> texts(std::string_view key) const;
  nlohmann::json any(std::string_view key) const;

  const shell::AppHandlePtr& app() const { return call_.app; }

  // Injected state registered with the application; fails when not registered yet.
  template <class T>
  std::shared_ptr<T> managed(std::string_view key) const {
    auto value = call_.app->state().get<T>();
    if (!value) throw ArgError(state_not_managed(key));
    return value;
  }

 private:
  // The value under key; nullopt when absent or null and `optional` is set.
  const nlohmann::json* lookup(std::string_view key, bool optional) const;
  // The argument `key`, which must be an array.
  const nlohmann::json& sequence(std::string_view key) const;
  [[noreturn]] void wrong(std::string_view key, const std::string& reason) const;
  std::string state_not_managed(std::string_view key) const;

  const shell::CommandCall& call_;
};

// How a value shows in a type mismatch: "integer `5`", "string \"a\"", "map", ...
std::string describe_json(const nlohmann::json& value);

}  // namespace tv::app
