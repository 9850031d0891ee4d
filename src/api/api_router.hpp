#pragma once
#include <cstddef>

#include "api/bridge.hpp"
#include "net/http.hpp"

namespace tv::api {

// The most a route that reads a JSON body takes.
inline constexpr std::size_t kApiBodyLimit = 2 * 1024 * 1024;

// The automation API's service: its routes, with the cross-origin layer outermost, then the
// body-size limit, then the token check, around each handler, wrong-method and not-found answer.
net::Handler build_api_router(ApiState state);

}  // namespace tv::api
