#include "engine/core/PrefixedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LogLevel;

TEST(PrefixedLogTest, WritesThePrefixAsGivenThenTheMessageAtEachLevel) {
  engine::Log::setStderrEnabled(false);
  engine::LogCapture capture;
  struct Case {
    std::string prefix;
    LogLevel level;
    std::string message, line;
  };
  for (const Case& c : {Case{"###VpnCheck: ", LogLevel::Log, "START", "###VpnCheck: START"},
                        Case{"###ADSCOUNTER ", LogLevel::Warning, "inter 3", "###ADSCOUNTER inter 3"},
                        Case{"Analytics [Session]: ", LogLevel::Error, "", "Analytics [Session]: "},
                        Case{"", LogLevel::Log, "bare", "bare"},
                        Case{"### [ADS]: ", LogLevel::Log, "  spaced  ", "### [ADS]:   spaced  "}}) {
    capture.clear();
    engine::PrefixedLog(c.prefix).write(c.level, c.message);
    ASSERT_EQ(capture.entries().size(), 1u) << c.line;
    EXPECT_EQ(capture.entries()[0].level, c.level) << c.line;
    EXPECT_EQ(capture.entries()[0].message, c.line);
  }
  engine::Log::setStderrEnabled(true);
}

TEST(PrefixedLogTest, EachLevelHasItsCall) {
  engine::Log::setStderrEnabled(false);
  engine::LogCapture capture;
  const engine::PrefixedLog log("###X: ");
  log.log("a");
  log.warning("b");
  log.error("c");
  EXPECT_EQ(capture.messages(LogLevel::Log), std::vector<std::string>{"###X: a"});
  EXPECT_EQ(capture.messages(LogLevel::Warning), std::vector<std::string>{"###X: b"});
  EXPECT_EQ(capture.messages(LogLevel::Error), std::vector<std::string>{"###X: c"});
  engine::Log::setStderrEnabled(true);
}

}  // namespace
