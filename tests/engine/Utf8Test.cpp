/*
 * Runs a table of inputs through engine::ToValidUtf8 and compares the results, checking that
 * well-formed UTF-8 is kept as it is and that U+FFFD takes the place of malformed parts.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected outputs as Python's bytes.decode("utf-8", "replace") gives them.
TEST(Utf8Test, MalformedPartsBecomeOneReplacementEach) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  // A sequence cut short is one part, so F0 9F 98 gives a single R. A lead byte whose next byte is
  // not allowed after it gives one R per byte, as E0 80 AF does.
  for (const Case& c : {Case{"plain", "plain"}, Case{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                        Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, Case{"\xFF", R},
                        Case{"a\x80"
                             "b",
                             "a" + R + "b"},
                        Case{"\xC0\xAF", R + R},                                        // overlong
                        Case{"\xE0\x80\xAF", R + R + R},                                // overlong, three bytes
                        Case{"\xED\xA0\x80", R + R + R},                                // surrogate
                        Case{"\xF4\x90\x80\x80", R + R + R + R},                        // past U+10FFFF
                        Case{"\xF0\x9F\x98", R}, Case{"\xE2\x82", R}, Case{"\xC3", R},  // cut short
                        Case{"\xF5\x80", R + R}, Case{"\xE1\x80\xE2\x82\xAC", R + "\xE2\x82\xAC"}}) {
    EXPECT_EQ(engine::ToValidUtf8(c.in), c.out) << c.in;
  }
}

}  // namespace
