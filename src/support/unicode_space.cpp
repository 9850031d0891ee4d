#include "support/unicode_space.hpp"

#include <array>

namespace tv {
namespace {

// Every White_Space character, UTF-8 encoded.
constexpr std::array<std::string_view, 25> kSpaces = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85",                                           // next line
    "\xC2\xA0",                                           // no-break space
    "\xE1\x9A\x80",                                       // ogham space mark
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A",                                       // en quad .. hair space
    "\xE2\x80\xA8", "\xE2\x80\xA9",                       // line and paragraph separators
    "\xE2\x80\xAF",                                       // narrow no-break space
    "\xE2\x81\x9F",                                       // medium mathematical space
    "\xE3\x80\x80",                                       // ideographic space
};

std::size_t leading_space(std::string_view text) {
  for (auto s : kSpaces)
    if (text.starts_with(s)) return s.size();
  return 0;
}

std::size_t trailing_space(std::string_view text) {
  for (auto s : kSpaces)
    if (text.ends_with(s)) return s.size();
  return 0;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  while (std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

}  // namespace tv
