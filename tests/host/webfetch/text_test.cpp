// Lossy UTF-8 decoding and status texts.
#include <gtest/gtest.h>

#include "webfetch/http_status.hpp"
#include "webfetch/utf8.hpp"

namespace tv::webfetch {
namespace {

const std::string R = "\xEF\xBF\xBD";

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubsequence) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xE9z", "a" + R + "z"},
      {"\xEF\xBB\xBF" "bom", "\xEF\xBB\xBF" "bom"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      // A truncated sequence is one replacement, even at the end.
      {"\xE2\x82z", R + "z"},
      {"\xF0\x9F\x98", R},
      // Bytes that can never start or continue a sequence are replaced one by one.
      {"\x80\xBF", R + R},
      {"\xC0\xAF", R + R},
      {"\xF5\x80", R + R},
      // Overlong and surrogate forms end at their first bad byte.
      {"\xE0\x80\x80", R + R + R},
      {"\xED\xA0\x80", R + R + R},
      {"\xF0\x80\x80\x80", R + R + R + R},
      {"\xF4\x90\x80\x80", R + R + R + R},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", R + R + R + R + "A"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(utf8_lossy(bytes), text) << bytes;
}

TEST(StatusText, UsesTheStandardPhrase) {
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(304), "304 Not Modified");
  EXPECT_EQ(status_text(300), "300 Multiple Choices");
  EXPECT_EQ(status_text(451), "451 Unavailable For Legal Reasons");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(status_text(999), "999 <unknown status code>");
}

}  // namespace
}  // namespace tv::webfetch
