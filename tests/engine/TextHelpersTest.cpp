#include "engine/text/AsciiCase.h"
#include "engine/text/BoolText.h"
#include "engine/text/Trim.h"

#include <gtest/gtest.h>

#include <string>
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

TEST(AsciiCaseTest, FoldsOnlyTheAsciiLetters) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  for (const Case& c :
       {Case{"Content-Type", "content-type", true}, Case{"TRUE", "true", true}, Case{"", "", true},
        Case{"abc", "abd", false}, Case{"abc", "ab", false}, Case{"ab", "abc", false}, Case{"@[`{", "@[`{", true},
        Case{"@", "`", false}, Case{"[", "{", false}, Case{"\xC3\x89", "\xC3\xA9", false}}) {
    EXPECT_EQ(engine::equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
  }
  EXPECT_EQ(engine::toLowerAscii("MiXeD 123 _Z@[\xC3\x89"), "mixed 123 _z@[\xC3\x89");
}

TEST(BoolTextTest, SpellsBothValuesCapitalised) {
  static_assert(std::string_view(engine::boolText(true)) == "True");
  EXPECT_STREQ(engine::boolText(true), "True");
  EXPECT_STREQ(engine::boolText(false), "False");
}

}  // namespace
