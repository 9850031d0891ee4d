#pragma once
#include <string>
#include <string_view>

namespace tv {

// Replaces each "%XX" (two hex digits) with its byte; anything else is kept as it is.
std::string percent_decode(std::string_view text);

}  // namespace tv
