#pragma once
// Percent-encoding helpers of the URL parser.
#include <string>
#include <string_view>

#include "support/percent_decode.hpp"

namespace tv::webfetch {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// True when the byte must be percent-encoded in the given set; bytes of non-ASCII
// characters always are.
bool in_encode_set(unsigned char c, EncodeSet set);

// Appends the bytes of text to out, percent-encoding those in the set.
void percent_encode(std::string& out, std::string_view text, EncodeSet set);

using tv::percent_decode;

}  // namespace tv::webfetch
