/*
 * Compares SplitArguments with a table of command lines and the argument lists they should give.
 */
#include "game/foundation/kit/CommandArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NimbKit {
namespace {

TEST(CommandArguments, SplitsOnWhitespaceAndGroupsQuotes) {
  struct Case {
    std::string text;
    std::vector<std::string> arguments;
  };
  // Quotes group text without ending an argument, so a"b c"d is the one argument ab cd, and an
  // empty pair still counts as an argument. A backslash before a quote makes the quote literal,
  // while those in Windows paths stay as they are.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a  b\tc", {"a", "b", "c"}},
      {R"("hello world; rm -rf x" next)", {"hello world; rm -rf x", "next"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("" x)", {"", "x"}},
      {R"(say \"hi\")", {"say", "\"hi\""}},
      {R"(C:\tools\x.exe "D:\my dir" \\server\share)", {"C:\\tools\\x.exe", "D:\\my dir", "\\\\server\\share"}},
      {R"("unterminated rest)", {"unterminated rest"}},
      {"$HOME *.txt | wc", {"$HOME", "*.txt", "|", "wc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitArguments(c.text), c.arguments);
  }
}

}  // namespace
}  // namespace NimbKit
