#include "engine/text/BoolText.h"
#include "engine/text/Trim.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(TrimTest, DropsTheGivenCharactersAtBothEndsOnly) {
  struct Case {
    std::string_view in, characters, out;
  };
  for (const Case& c :
       {Case{"plain", engine::kWhiteSpace, "plain"},
        Case{" \t\n\v\f\rboth ends\r\f\v\n\t ", engine::kWhiteSpace, "both ends"},
        Case{"  inner  space  ", engine::kWhiteSpace, "inner  space"}, Case{"", engine::kWhiteSpace, ""},
        Case{" \t\r\n ", engine::kWhiteSpace, ""}, Case{"x", engine::kWhiteSpace, "x"},
        Case{" x", engine::kWhiteSpace, "x"}, Case{"x ", engine::kWhiteSpace, "x"},
        Case{"\xC2\xA0x\xC2\xA0", engine::kWhiteSpace, "\xC2\xA0x\xC2\xA0"}, Case{"\t 1.5 \n", " \t", "1.5 \n"},
        Case{"\v value \v", " \t\r\n", "\v value \v"}, Case{"--x--", "-", "x"}, Case{"text", "", "text"}}) {
    EXPECT_EQ(engine::trim(c.in, c.characters), c.out) << '"' << c.in << '"';
  }
}

TEST(BoolTextTest, SpellsBothValuesCapitalised) {
  static_assert(std::string_view(engine::boolText(true)) == "True");
  EXPECT_STREQ(engine::boolText(true), "True");
  EXPECT_STREQ(engine::boolText(false), "False");
}

}  // namespace
