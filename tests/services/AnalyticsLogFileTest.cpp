#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/settings/Settings.h"
#include "platform/analytics/AnalyticsLog.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace {

using platform::analytics::AnalyticsLog;

class AnalyticsLogFileTest : public testing_support::HeadlessWorldTest {
 protected:
  bool appendTo(const std::filesystem::path& file) {
    engine::Settings::set(AnalyticsLog::PATH_SETTING, file.string());
    return AnalyticsLog::append("test", "event", {{"value", 1}});
  }
};

TEST_F(AnalyticsLogFileTest, AppendsToARegularFileInAFolderThatExists) {
  const auto file = dataFolder.path() / "events.jsonl";
  ASSERT_TRUE(appendTo(file));
  ASSERT_TRUE(appendTo(file));
  std::ifstream in(file);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(lines, 2);
}

// A FIFO with no reader would block the main thread for good; a missing folder in a path the
// user gave is not made. Either way the game goes on without the file, warned once.
TEST_F(AnalyticsLogFileTest, GoesOnWithoutAFileItCannotOpenAsARegularFile) {
  const auto fifo = dataFolder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto missing = dataFolder.path() / "no" / "such" / "events.jsonl";
  for (const auto& file : {fifo, missing, dataFolder.path()}) {
    SCOPED_TRACE(file.string());
    log.clear();
    EXPECT_FALSE(appendTo(file));
    EXPECT_FALSE(appendTo(file));
    EXPECT_EQ(log.messages(engine::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log.countContaining("Analytics log: cannot open " + file.string() + ": "), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(dataFolder.path() / "no"));
  EXPECT_TRUE(appendTo(dataFolder.path() / "events.jsonl"));
}

// The events carry the player's ids: the file is the user's alone, even when an earlier run
// left it readable by others.
TEST_F(AnalyticsLogFileTest, TheFileIsReadableByTheUserOnly) {
  const auto file = dataFolder.path() / "events.jsonl";
  ASSERT_TRUE(appendTo(file));
  EXPECT_EQ(testing_support::modeOf(file), 0600);
  std::filesystem::permissions(file, std::filesystem::perms(0644));
  ASSERT_TRUE(appendTo(file));
  EXPECT_EQ(testing_support::modeOf(file), 0600);
}

}  // namespace
