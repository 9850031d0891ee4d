#pragma once
#include <string_view>

namespace tv::app {

// "<version>+<build number>", generated with each build of the program.
std::string_view build_stamp();

}  // namespace tv::app
