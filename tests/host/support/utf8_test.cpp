/*
 * Checks that valid UTF-8 passes unchanged and that broken text is repaired byte by byte.
 */
#include "support/utf8.hpp"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Utf8, AcceptsWellFormedTextAndReplacesEachBadByte) {
  struct Case {
    std::string text;
    bool valid;
    std::string shown;
  };
  const std::string bad = "\xEF\xBF\xBD";
  // Each bad byte gets its own U+FFFD, so the cut-off E2 82 gives two. F4 8F BF BF is the last
  // valid code point. The literal before "b" is split because the hex escape would otherwise take
  // the b as a digit.
  const std::vector<Case> cases = {
      {"", true, ""},
      {"plain ascii", true, "plain ascii"},
      {"\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true, "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
      {"a\xFF" "b", false, "a" + bad + "b"},
      {"\xC0\xAF", false, bad + bad},                   // overlong "/"
      {"\xE0\x80\xAF", false, bad + bad + bad},         // overlong "/" in three bytes
      {"\xED\xA0\x80", false, bad + bad + bad},         // a surrogate
      {"\xF4\x90\x80\x80", false, bad + bad + bad + bad},  // past U+10FFFF
      {"end \xE2\x82", false, "end " + bad + bad},      // cut short
      {"\x80", false, bad},                             // a lone continuation byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_valid_utf8(c.text), c.valid);
    EXPECT_EQ(to_valid_utf8(c.text), c.shown);
  }
}

}  // namespace
}  // namespace tv
