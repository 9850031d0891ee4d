#include "app/env_switch.hpp"

#include <cstdlib>
#include <string>

#include "support/unicode_space.hpp"
#include "support/utf8.hpp"

namespace tv::app {

bool switched_on(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw || !is_valid_utf8(raw)) return false;
  std::string value(trim_unicode_space(raw));
  // Only ASCII letters fold: "TRUE" is on, a dotted capital I is not an i.
  for (char& c : value)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return value == "1" || value == "on" || value == "yes" || value == "true";
}

}  // namespace tv::app
