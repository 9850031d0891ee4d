#pragma once
#include <string>

namespace tv {

// The system's message for an errno value, followed by " (os error N)".
std::string os_error_text(int err);

// os_error_text(errno), read at the call.
std::string last_os_error();

}  // namespace tv
