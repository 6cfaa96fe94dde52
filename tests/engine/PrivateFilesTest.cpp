#include "engine/core/PrivateFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/AppendFile.h"
#include "engine/core/LogFile.h"
#include "engine/device/DeviceInfo.h"
#include "engine/session/SessionFile.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::modeOf;

TEST(PrivateFilesTest, MakesEveryMissingFolderPrivateAndNarrowsOnlyTheLastExistingOne) {
  testing_support::TempFolder folder;
  const auto shared = folder.path() / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0755);
  ASSERT_TRUE([&] {
    std::error_code ec;
    return MakePrivateFolder(shared / "a" / "b", ec);
  }());
  EXPECT_EQ(modeOf(shared), 0755) << "a folder above is not ours";
  EXPECT_EQ(modeOf(shared / "a"), 0700);
  EXPECT_EQ(modeOf(shared / "a" / "b"), 0700);

  std::error_code ec;
  EXPECT_TRUE(MakePrivateFolder(shared, ec));
  EXPECT_EQ(modeOf(shared), 0700);
  const auto sticky = folder.path() / "sticky";
  fs::create_directory(sticky);
  ::chmod(sticky.c_str(), 01777);
  EXPECT_TRUE(MakePrivateFolder(sticky, ec));
  EXPECT_EQ(modeOf(sticky), 01777) << "a shared folder such as /tmp stays shared";
  std::ofstream(folder.path() / "file") << "x";
  EXPECT_FALSE(MakePrivateFolder(folder.path() / "file", ec));
  EXPECT_TRUE(ec);
}

TEST(PrivateFilesTest, NarrowingTakesOnlyTheGroupsAndOthersRights) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "f";
  for (const auto& [before, after] : {std::pair{0644, 0600}, {0444, 0400}, {0750, 0700}, {0600, 0600}}) {
    std::ofstream(file) << "x";
    ::chmod(file.c_str(), static_cast<mode_t>(before));
    std::string error;
    EXPECT_TRUE(NarrowToOwner(file, error)) << error;
    EXPECT_EQ(modeOf(file), after) << std::oct << before;
  }
  std::string error;
  EXPECT_TRUE(NarrowToOwner(folder.path() / "missing", error));
}

// Each file that holds ids or log lines, as its writer opens it: made 0600, and narrowed when
// an earlier run left it readable by others.
struct PrivateFileCase {
  const char* name;
  std::function<void(const fs::path&)> open;
};

class PrivateFileOpenTest : public testing::TestWithParam<PrivateFileCase> {};

TEST_P(PrivateFileOpenTest, IsMadePrivateAndNarrowedWhenLeftWider) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "file";
  GetParam().open(file);
  EXPECT_EQ(modeOf(file), 0600) << "new";
  ::chmod(file.c_str(), 0644);
  GetParam().open(file);
  EXPECT_EQ(modeOf(file), 0600) << "left 0644 by an earlier run";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PrivateFileOpenTest,
    testing::Values(PrivateFileCase{"AppendFile",
                                    [](const fs::path& file) {
                                      std::string error;
                                      const int fd = OpenRegularForAppend(file, error, 0600);
                                      ASSERT_GE(fd, 0) << error;
                                      ::close(fd);
                                    }},
                    PrivateFileCase{"LogFile",
                                    [](const fs::path& file) {
                                      std::string error;
                                      ASSERT_TRUE(LogFile::open(file, error)) << error;
                                    }},
                    PrivateFileCase{"SessionFile",
                                    [](const fs::path& file) {
                                      ASSERT_TRUE(SessionWriter::create(file, session_file::kMaxBytes));
                                    }},
                    PrivateFileCase{"Database",
                                    [](const fs::path& file) { EXPECT_TRUE(MakeDatabasePrivate(file).empty()); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PrivateFilesTest, TheLogsRotatedFilesAndItsNewFolderArePrivate) {
  testing_support::TempFolder folder;
  const auto file = folder.path() / "log" / "game.log";
  {
    std::string error;
    auto log = LogFile::open(file, error, 25, 2);
    ASSERT_TRUE(log) << error;
    for (int i = 0; i < 5; ++i) log->write({LogLevel::Log, "line" + std::to_string(i)});
  }
  EXPECT_EQ(modeOf(file.parent_path()), 0700);
  for (const auto* suffix : {"", ".1", ".2"}) {
    EXPECT_EQ(modeOf(file.string() + suffix), 0600) << suffix;
    ::chmod((file.string() + suffix).c_str(), 0644);
  }
  std::string error;
  ASSERT_TRUE(LogFile::open(file, error, 25, 2)) << error;
  for (const auto* suffix : {"", ".1", ".2"}) EXPECT_EQ(modeOf(file.string() + suffix), 0600) << suffix;
}

TEST(PrivateFilesTest, TheDataFolderIsPrivate) {
  testing_support::TempFolder folder;
  const auto data = folder.path() / "data" / "velquiz";
  DeviceInfo::setPersistentDataPath(data);
  EXPECT_EQ(DeviceInfo::persistentDataPath(), data);
  EXPECT_EQ(modeOf(data), 0700);
  ::chmod(data.c_str(), 0755);
  DeviceInfo::persistentDataPath();
  EXPECT_EQ(modeOf(data), 0700) << "left 0755 by an earlier run";
  DeviceInfo::resetOverrides();
}

}  // namespace
}  // namespace engine
