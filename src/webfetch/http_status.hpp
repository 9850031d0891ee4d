#pragma once
#include <string>

namespace tv::webfetch {

// "404 Not Found": the code and its standard reason phrase, or "<unknown status code>".
std::string status_text(long code);

}  // namespace tv::webfetch
