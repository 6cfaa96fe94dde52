/*
 * Tests the log file on a real file system: where it is made, who may read it, how it rotates and
 * what it refuses to open. LogFile::open returns an empty result and fills the error text on
 * failure; otherwise lines go in through write and the tests read the files back by path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/LogFile.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFileTest, WritesEveryLineToAPrivateFileInAFolderItMakes) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "state" / "velquiz" / "velquiz.log";
  std::string error;
  auto log = LogFile::open(file, error);
  ASSERT_TRUE(log) << error;
  log->write({LogLevel::Log, "### [ADS]: Awake Adnetworks"});
  log->write({LogLevel::Error, "broken"});
  // The log is still open here, so a line has to reach the file without waiting for a close.
  EXPECT_EQ(contentOf(file), "[Log] ### [ADS]: Awake Adnetworks\n[Error] broken\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(LogFileTest, RotatesPastItsSizeKeepingTheNewestFiles) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "game.log";
  std::string error;
  // Each line is 12 bytes ("[Log] lineN\n"); 25 bytes hold two.
  auto log = LogFile::open(file, error, 25, 2);
  ASSERT_TRUE(log) << error;
  for (int i = 0; i < 7; ++i) log->write({LogLevel::Log, "line" + std::to_string(i)});
  // A third line would make 36 bytes, over the 25 allowed, so the seven lines split into 0-1, 2-3,
  // 4-5 and 6. With two old files kept, the pair 0-1 is dropped.
  EXPECT_EQ(contentOf(file), "[Log] line6\n");
  EXPECT_EQ(contentOf(fs::path(file.string() + ".1")), "[Log] line4\n[Log] line5\n");
  EXPECT_EQ(contentOf(fs::path(file.string() + ".2")), "[Log] line2\n[Log] line3\n");
  EXPECT_FALSE(fs::exists(file.string() + ".3"));
}

TEST(LogFileTest, RefusesWhatIsNotARegularFile) {
  testing_support::TempFolder folder;
  const auto fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  // A FIFO nobody reads would block the game at its first line.
  EXPECT_FALSE(LogFile::open(fifo, error));
  EXPECT_FALSE(error.empty());
  // Cleared so that the next check sees a message from the second refusal, not the first.
  error.clear();
  EXPECT_FALSE(LogFile::open(folder.path(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
