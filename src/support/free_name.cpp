/*
 * Reduces a suggested name to its last component and tries numbered variants until the caller's
 * test accepts one.
 */
#include "support/free_name.hpp"

namespace tv {

namespace {
constexpr int kMaxTries = 10000;
}

std::string base_file_name(std::string_view suggested, std::string_view fallback) {
  const auto cut = suggested.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  if (base.empty() || base == "." || base == "..") return std::string(fallback);
  return std::string(base);
}

std::string numbered_name(std::string_view name, int number) {
  auto dot = name.rfind('.');
  // Puts the number at the end when there is no extension: ".bashrc" becomes ".bashrc (2)".
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + " (" + std::to_string(number) + ")" + std::string(name.substr(dot));
}

std::optional<std::string> free_name(std::string_view name, int first_number,
                                     const std::function<bool(const std::string&)>& taken) {
  std::string candidate(name);
  // Each round tests the candidate built by the one before; the first tests the plain name, which
  // uses up one try.
  for (int n = first_number; n < first_number + kMaxTries; ++n) {
    if (!taken(candidate)) return candidate;
    candidate = numbered_name(name, n);
  }
  return std::nullopt;
}

}  // namespace tv
