#pragma once

namespace tv::app {

// Whether the environment variable `name` is switched on: present, valid UTF-8, and, with
// Unicode white space trimmed from both ends and A-Z lower-cased, exactly "1", "on", "yes"
// or "true". Anything else, an absent variable included, is off.
bool switched_on(const char* name);

}  // namespace tv::app
