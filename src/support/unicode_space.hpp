#pragma once
#include <string_view>

namespace tv {

// `text` without the Unicode white space (the White_Space property: tabs, line breaks,
// blanks, no-break and ideographic spaces, ...) at both ends. Works on the UTF-8 bytes, so
// ill-formed input is trimmed only where it holds well-formed white space.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace tv
