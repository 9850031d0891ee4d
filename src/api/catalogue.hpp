#pragma once
#include <string>

namespace tv::api {

// The endpoint catalogue answered on GET "/api": compact JSON, keys sorted at every depth.
const std::string& api_index_json();

}  // namespace tv::api
