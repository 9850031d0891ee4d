#pragma once
#include <string>
#include <string_view>

namespace tv::workspace {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each ill-formed sequence replaced by U+FFFD: names on disk are
// bytes, and the page (and the JSON writer) can only take text.
std::string lossy_utf8(std::string_view bytes);

// Full Unicode lower-case mapping of the text (ill-formed bytes read as U+FFFD).
std::string lower_case(std::string_view text);

}  // namespace tv::workspace
