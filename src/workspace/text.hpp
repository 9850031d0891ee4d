#pragma once
#include <string>
#include <string_view>

namespace tv::workspace {

// Full Unicode lower-case mapping of the text (ill-formed bytes read as U+FFFD).
std::string lower_case(std::string_view text);

}  // namespace tv::workspace
