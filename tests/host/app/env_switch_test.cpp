#include "app/env_switch.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace tv::app {
namespace {

constexpr const char* kVar = "TINDRAVEL_TEST_SWITCH";

TEST(EnvSwitch, OnlyTheFourWordsTrimmedAndAsciiLowerCasedAreOn) {
  struct Case {
    const char* value;
    bool on;
  };
  const Case cases[] = {
      {"1", true},
      {"on", true},
      {"yes", true},
      {"true", true},
      {" Yes ", true},
      {"TRUE", true},
      {"oN", true},
      {"\t\n yes \r\v\f", true},
      {"\xC2\xA0true\xE3\x80\x80", true},          // no-break and ideographic spaces
      {"\xE2\x80\xA8on\xC2\x85", true},            // line separator, next line
      {"", false},
      {"   ", false},
      {"y", false},
      {"2", false},
      {"01", false},
      {"enabled", false},
      {"yes please", false},
      {"o n", false},
      {"\xE2\x80\x8B" "1", false},                  // zero-width space is not white space
      {"\xEF\xBC\xB4RUE", false},                   // full-width T: only A-Z fold
      {"yes\xFF", false},                           // not UTF-8
      {"\xFF" "1", false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setenv(kVar, c.value, 1), 0);
    EXPECT_EQ(switched_on(kVar), c.on) << '"' << c.value << '"';
  }
  unsetenv(kVar);
  EXPECT_FALSE(switched_on(kVar)) << "absent";
}

}  // namespace
}  // namespace tv::app
