// The data store's saves on the writer thread: what a read gives before a save is on disk,
// and the moments the store waits for the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/BackgroundFileWriter.h"
#include "game/foundation/CryptographyManager.h"
#include "game/foundation/DataManager.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {

// Opens the store's own writer to the tests, so that they can pause it and look at the time
// between a save and its arrival on disk.
struct DataManagerTestAccess {
  static engine::BackgroundFileWriter& writer() { return DataManager::writer(); }
};

namespace {

class DataStoreWriteBehindTest : public ::testing::Test {
 protected:
  DataStoreWriteBehindTest() {
    engine::Log::setStderrEnabled(false);
    engine::DeviceInfo::resetOverrides();
    engine::DeviceInfo::setPersistentDataPath(root.path());
    engine::DeviceInfo::setDeviceUniqueIdentifier("device-A");
    DataManager::Dispose();
    // The instance first: a new one waits for the writer, which resumes it.
    store();
    DataManagerTestAccess::writer().pause();
  }
  // Dispose comes first because it puts outstanding saves on disk; the folder is a member and is
  // removed only after this body has run.
  ~DataStoreWriteBehindTest() override {
    DataManager::Dispose();
    engine::DeviceInfo::resetOverrides();
    engine::Log::setStderrEnabled(true);
  }

  static DataManager& store() { return DataManager::instance(); }
  static bool onDisk(const std::filesystem::path& data, std::string_view key) {
    // Each entry is a file named after the Base64 form of its key.
    return std::filesystem::exists(data / "_Game_data" / CryptographyManager::instance().ToBase64(key));
  }

  testing_support::TempFolder root;
};

TEST_F(DataStoreWriteBehindTest, ReadsSeeSavesThatAreNotOnDiskYet) {
  store().Save(5, "score");
  store().Save(std::vector<int>{1, 2}, "list");
  store().Save(6, "score");
  // The writer is paused, so the loads that follow must be answered from saves still in the queue,
  // with 6 replacing the earlier 5.
  EXPECT_FALSE(onDisk(root.path(), "score"));
  EXPECT_EQ(store().Load<int>("score"), 6);
  EXPECT_EQ(store().LoadList<int>("list"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(store().HasKey("score"));
  // Flush gets the saves written although the writer was paused, and the value must read the same
  // from then on.
  DataManager::Flush();
  EXPECT_TRUE(onDisk(root.path(), "score"));
  EXPECT_EQ(store().Load<int>("score"), 6);
}

TEST_F(DataStoreWriteBehindTest, DisposeAndANewDataFolderWaitForTheSaves) {
  store().SetInt("gamesTotal", 3);
  DataManager::Dispose();
  // Integers set by name are kept together in one entry, so the file to look for is that of
  // _dictInt, not of gamesTotal.
  EXPECT_TRUE(onDisk(root.path(), "_dictInt"));
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 3);

  // Paused again because the new instance made by the read above has set the writer going.
  DataManagerTestAccess::writer().pause();
  store().SetInt("gamesTotal", 4);
  testing_support::TempFolder other;
  engine::DeviceInfo::setPersistentDataPath(other.path());
  // The changed path takes effect on the next use of the store: the empty folder gives the default
  // 0. Returning to the first folder gives 4, so the queued save went to the folder it was made
  // for.
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 0);
  engine::DeviceInfo::setPersistentDataPath(root.path());
  EXPECT_EQ(store().GetInt("gamesTotal", 0), 4);
}

}  // namespace
}  // namespace Velquiz
