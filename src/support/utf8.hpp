#pragma once
#include <string>
#include <string_view>

namespace tv {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD,
// for showing names that the system stores as raw bytes.
std::string to_valid_utf8(std::string_view text);

}  // namespace tv
