#pragma once
#include <string>
#include <string_view>

namespace tv::webfetch {

// Decodes bytes as UTF-8, replacing each maximal invalid subsequence with U+FFFD; a leading
// byte-order mark is kept.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tv::webfetch
