#include "engine/core/LogEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct EscapeCase {
  std::string text;
  std::string shown;
};

TEST(LogEscapeTest, OutsideTextCannotBreakTheLineOrDriveTheTerminal) {
  const EscapeCase cases[] = {
      {"plain text", "plain text"},
      {"ok\n[Error] fake line", "ok\\n[Error] fake line"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      // A backslash is doubled, so that a sent "\n" reads apart from an escaped newline.
      {"back\\n", "back\\\\n"},
      // UTF-8 passes; C1 controls (CSI) and bytes that are not UTF-8 do not.
      {"Привет €", "Привет €"},
      {"\xC2\x9B"
       "2J",
       "\\u009b2J"},
      {"bad\xFF\xC3", "bad\\xff\\xc3"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutsideTextForLog(c.text), c.shown) << c.text;
}

TEST(LogEscapeTest, ALongTextIsCutAfterItsCharactersNeverInsideOne) {
  EXPECT_EQ(OutsideTextForLog(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(OutsideTextForLog(std::string(5000, 'a')), std::string(200, 'a') + "…");
  // Characters, not bytes: two-byte letters and escapes count one each.
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "ж";
  EXPECT_EQ(OutsideTextForLog(cyrillic), expected + "…");
  EXPECT_EQ(OutsideTextForLog("\n\n\n\n", 2), "\\n\\n…");
}

}  // namespace
}  // namespace engine
