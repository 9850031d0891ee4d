#include "support/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace tv {

std::string os_error_text(int err) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(err, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(err) + ")";
}

std::string last_os_error() { return os_error_text(errno); }

}  // namespace tv
