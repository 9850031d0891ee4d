#pragma once
#include <string>
#include <string_view>

#include "net/http.hpp"
#include "support/result.hpp"

namespace tv::api {

// The process's API token: 32 bytes from the system's random source as 64 lower-case hex
// digits. Made on first success and never changed; it is never logged or stored. Fails
// when the system gives no random bytes (there is no weaker fallback).
Result<std::string> api_token();

// Whether `value` is the token, compared in constant time over its bytes; false while no
// token exists.
bool token_matches(std::string_view value);

// Lets "/", "/api" and "/api/health" through; any other path needs the token in
// "x-api-token" (its first value), else 401 "Missing or invalid X-Api-Token header".
net::Layer token_layer();

}  // namespace tv::api
