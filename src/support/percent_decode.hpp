#pragma once
#include <string>
#include <string_view>

namespace tv {

// Replaces each "%" followed by two hexadecimal digits (either case) with the byte it names;
// any other "%" and every other byte ("+" included) stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace tv
