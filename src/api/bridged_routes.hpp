#pragma once
#include "api/bridge.hpp"
#include "net/router.hpp"

namespace tv::api {

// Registers the routes whose handlers hand an action to the page through the bridge.
void add_bridged_routes(net::Router& router, const ApiState& state);

}  // namespace tv::api
