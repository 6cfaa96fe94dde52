#include "game/foundation/kit/TextDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace NimbKit {
namespace {

using namespace std::string_literals;

TEST(TextDecoding, ByteOrderMarkChoosesTheEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // "Wö€𝄞": ASCII, two-, three- and four-byte UTF-8 (a surrogate pair in UTF-16).
  const std::string expected = "W\xC3\xB6\xE2\x82\xAC\xF0\x9D\x84\x9E";
  const Case cases[] = {
      {"no mark", expected, expected},
      {"utf-8 mark", "\xEF\xBB\xBF" + expected, expected},
      {"utf-16 le", "\xFF\xFE"s + "W\0\xF6\0\xAC\x20\x34\xD8\x1E\xDD"s, expected},
      {"utf-16 be", "\xFE\xFF"s + "\0W\0\xF6\x20\xAC\xD8\x34\xDD\x1E"s, expected},
      {"utf-32 le", "\xFF\xFE\0\0"s + "W\0\0\0\xF6\0\0\0\xAC\x20\0\0\x1E\xD1\x01\0"s, expected},
      {"utf-32 be", "\0\0\xFE\xFF"s + "\0\0\0W\0\0\0\xF6\0\0\x20\xAC\0\x01\xD1\x1E"s, expected},
      {"mark only", "\xFF\xFE"s, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeText(c.bytes), c.text);
  }
}

TEST(TextDecoding, MalformedUnitsBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // A lone high surrogate followed by "A", then a dangling odd byte.
  EXPECT_EQ(DecodeText("\xFF\xFE"s + "\x00\xD8"
                                     "A\0"
                                     "B"s),
            replacement + "A" + replacement);
  // A code point beyond U+10FFFF.
  EXPECT_EQ(DecodeText("\0\0\xFE\xFF"s + "\0\x11\0\0"s), replacement);
}

}  // namespace
}  // namespace NimbKit
