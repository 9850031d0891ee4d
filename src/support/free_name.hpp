#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The last component of a name suggested for a file, with "/" and "\" both taken as separators;
// "fallback" when nothing usable is left ("", "." or "..").
std::string base_file_name(std::string_view suggested, std::string_view fallback);

// A file name with a number before its last extension: ("notes.md.pdf", 2) gives
// "notes.md (2).pdf", ("README", 3) gives "README (3)"; a leading dot does not start an extension.
std::string numbered_name(std::string_view name, int number);

// The name itself when `taken` refuses it not, else the first numbered form from `first_number`
// on that it does not refuse; nothing when every one of a bounded number of tries is taken.
std::optional<std::string> free_name(std::string_view name, int first_number,
                                     const std::function<bool(const std::string&)>& taken);

}  // namespace tv
