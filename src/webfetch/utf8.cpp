#include "webfetch/utf8.hpp"

#include <cstdint>

namespace tv::webfetch {

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte.
    std::size_t need = 0;
    std::uint8_t lower = 0x80, upper = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    }
    // Take continuation bytes while they fit; a misfit ends the subsequence there.
    std::size_t seen = 0;
    while (need > 0 && seen < need && i + 1 + seen < n) {
      const auto c = static_cast<std::uint8_t>(bytes[i + 1 + seen]);
      if (c < lower || c > upper) break;
      lower = 0x80, upper = 0xBF;
      ++seen;
    }
    if (need > 0 && seen == need) {
      out.append(bytes.substr(i, need + 1));
    } else {
      out += kReplacement;
    }
    i += 1 + seen;
  }
  return out;
}

}  // namespace tv::webfetch
