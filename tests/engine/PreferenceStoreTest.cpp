/*
 * Tests the key-value store for preferences against real SQLite files in a temporary folder.
 * Values are typed, written through at once and seen by other connections. When the file is
 * damaged or can't be opened, the store falls back to memory and isPersistent turns false, so the
 * game keeps running without saved values. The fixture points the process-wide data path at its
 * folder, captures the log and undoes the shared state afterwards. Most tests build a store of
 * their own; the last one uses the shared instance.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"

namespace engine {
namespace {

using testing_support::readFile;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // The members below already exist when this body runs, so the folder's path can be used here.
  PreferenceStoreTest() {
    Log::setStderrEnabled(false);
    DeviceInfo::setPersistentDataPath(folder.path());
  }
  ~PreferenceStoreTest() override {
    // Runs before the members are destroyed, so the shared store is dropped while its folder still
    // exists.
    PreferenceStore::reset();
    DeviceInfo::resetOverrides();
    Log::setStderrEnabled(true);
  }

  // Has to be the same file name that the shared store picks inside the data folder; the last test
  // compares the two.
  std::filesystem::path file() const { return folder.path() / "prefs.sqlite3"; }

  testing_support::TempFolder folder;
  LogCapture log;
};

TEST_F(PreferenceStoreTest, KeepsEachKindByKey) {
  PreferenceStore store(file());
  store.setInt("i", -7);
  store.setFloat("f", 0.1f);
  store.setString("s", "text");
  EXPECT_EQ(store.getInt("i"), -7);
  // Compared exactly: the float has to come back without any rounding on the way through the
  // database.
  EXPECT_EQ(store.getFloat("f"), 0.1f);
  EXPECT_EQ(store.getString("s"), "text");
  store.setInt("i", std::numeric_limits<int>::min());
  // The default of 3 differs from the stored value, so a failed read can't pass for a good one.
  EXPECT_EQ(store.getInt("i", 3), std::numeric_limits<int>::min());
  EXPECT_TRUE(store.isPersistent());
  EXPECT_EQ(store.path(), file());
}

TEST_F(PreferenceStoreTest, DatabaseAndItsSideFilesAreReadableByTheUserOnly) {
  // First a new database, then one left by an earlier run with the usual 0644.
  for (const bool existedBefore : {false, true}) {
    // Second round: the file is the one the first round left, loosened on purpose so that opening
    // it has to tighten it again.
    if (existedBefore) std::filesystem::permissions(file(), std::filesystem::perms(0644));
    PreferenceStore store(file());
    store.setInt("i", 1);
    store.save();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      auto side = file();
      side += suffix;
      // SQLite keeps the two side files just in some modes and moments, so a missing one is no
      // failure. The main file is required after the loop.
      if (!std::filesystem::exists(side)) continue;
      EXPECT_EQ(std::filesystem::status(side).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600))
          << side << (existedBefore ? " (existed before)" : "");
    }
    EXPECT_TRUE(std::filesystem::exists(file()));
  }
}

TEST_F(PreferenceStoreTest, KeyOfAnotherKindReadsAsTheDefault) {
  PreferenceStore store(file());
  store.setInt("i", 5);
  store.setFloat("f", 1.5f);
  store.setString("s", "5");
  EXPECT_EQ(store.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("i", "d"), "d");
  EXPECT_EQ(store.getInt("f", -1), -1);
  EXPECT_EQ(store.getString("f", "d"), "d");
  // Even the text "5" is not turned into a number.
  EXPECT_EQ(store.getInt("s", -1), -1);
  EXPECT_EQ(store.getFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store.getInt("missing", 9), 9);
  // A set of another kind replaces the value.
  store.setString("i", "now text");
  EXPECT_EQ(store.getInt("i", -1), -1);
  EXPECT_EQ(store.getString("i"), "now text");
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreTakenLiterally) {
  PreferenceStore store(file());
  // If the key were pasted into the SQL text, it would end the statement and empty the table. The
  // row "other" and the missing key "k" show that this did not happen.
  const std::string key = "k'); DELETE FROM prefs; --";
  // The explicit length carries the text past the NUL, where a plain C string would end.
  const std::string value = std::string("quote ' \" nul \0 end", 18).append(" Привет");
  store.setString("other", "stays");
  store.setString(key, value);
  EXPECT_EQ(store.getString(key), value);
  EXPECT_EQ(store.getString("other"), "stays");
  EXPECT_FALSE(store.hasKey("k"));
  store.setString("", "empty key");
  EXPECT_EQ(store.getString(""), "empty key");
}

TEST_F(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PreferenceStore store(file());
  store.setInt("a", 1);
  store.setInt("b", 2);
  EXPECT_TRUE(store.hasKey("a"));
  store.deleteKey("a");
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_TRUE(store.hasKey("b"));
  // Deleting a key that isn't there is no error: the log checked at the end has to stay empty.
  store.deleteKey("never there");
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("b"));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(PreferenceStoreTest, WritesAreInTheDatabaseAtOnceWithoutSave) {
  PreferenceStore writer(file());
  writer.setInt("count", 41);
  writer.setInt("count", 42);
  // Another connection sees the committed value while the writer is still open, as a
  // restarted process would after the first one was killed.
  PreferenceStore reader(file());
  EXPECT_EQ(reader.getInt("count"), 42);
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
  {
    // The inner scope closes the first store, so the second one reads from the file and not from
    // shared memory.
    PreferenceStore store(file());
    store.setString("name", "kept");
    store.save();
  }
  PreferenceStore reopened(file());
  EXPECT_EQ(reopened.getString("name"), "kept");
}

struct DamagedFile {
  const char* name;
  std::string content;
};

class DamagedPreferenceFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedPreferenceFileTest, IsKeptAsideAndTheStoreStartsEmptyInMemory) {
  const std::string damaged = GetParam().content;
  {
    // Binary mode keeps the bytes as given, and the inner scope flushes and closes the file before
    // the store opens it.
    std::ofstream out(file(), std::ios::binary);
    out << damaged;
  }
  PreferenceStore store(file());
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(log.messages(LogLevel::Error).size(), 2u);
  EXPECT_EQ(log.countContaining("is damaged"), 1u);
  const auto aside = folder.path() / "prefs.sqlite3.damaged";
  EXPECT_EQ(readFile(aside), damaged);
  // The damaged file was moved, not copied, and the store running in memory puts no new one in its
  // place.
  EXPECT_FALSE(std::filesystem::exists(file()));
  // Usable for the rest of the run.
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a"), 1);
  store.save();
  // The next start gets a fresh file.
  PreferenceStore next(file());
  // The first store is still alive in memory here, and its key "a" must not show up in the new
  // file.
  EXPECT_TRUE(next.isPersistent());
  EXPECT_FALSE(next.hasKey("a"));
}

// Begins with SQLite's 16-byte file signature, so a look at the signature alone would take it for
// a database; the damage shows up on reading further. Lengths are given explicitly because the
// pieces contain NUL bytes, and the filler brings the total to 4096.
std::string validHeaderThenGarbage() {
  std::string text("SQLite format 3\0", 16);
  text += std::string("\x10\x00\x01\x01\x00\x40\x20\x20", 8);
  text += std::string(4096 - text.size(), '\x7f');
  return text;
}

INSTANTIATE_TEST_SUITE_P(PreferenceStore, DamagedPreferenceFileTest,
                         ::testing::Values(DamagedFile{"NotADatabase", std::string(3000, 'x')},
                                           DamagedFile{"HeaderThenGarbage", validHeaderThenGarbage()}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferenceStoreTest, SecondDamagedFileDoesNotReplaceTheFirstOneAside) {
  for (const char* content : {"first damaged", "second damaged"}) {
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the store opens it.
    std::ofstream(file(), std::ios::binary) << std::string(2000, content[0]) << content;
    PreferenceStore store(file());
    EXPECT_FALSE(store.isPersistent());
  }
  // The second round finds the name ".damaged" taken and goes on to ".damaged.1", so both contents
  // survive.
  EXPECT_NE(readFile(folder.path() / "prefs.sqlite3.damaged").find("first damaged"), std::string::npos);
  EXPECT_NE(readFile(folder.path() / "prefs.sqlite3.damaged.1").find("second damaged"), std::string::npos);
}

TEST_F(PreferenceStoreTest, FileThatCannotBeOpenedIsLeftAloneAndTheStoreRunsInMemory) {
  // The store does not create the missing folder. The one "can't open" message sets this case
  // apart from a damaged file.
  PreferenceStore store(folder.path() / "no such folder" / "prefs.sqlite3");
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(log.countContaining("can't open"), 1u);
  store.setString("s", "v");
  EXPECT_EQ(store.getString("s"), "v");
}

TEST_F(PreferenceStoreTest, SharedStoreLivesInTheDataFolderAndFollowsIt) {
  PreferenceStore::instance().setInt("x", 1);
  EXPECT_EQ(PreferenceStore::instance().path(), file());
  EXPECT_TRUE(std::filesystem::exists(file()));
  testing_support::TempFolder other;
  DeviceInfo::setPersistentDataPath(other.path());
  // The shared instance notices the new data folder by itself and opens the empty store there.
  EXPECT_FALSE(PreferenceStore::instance().hasKey("x"));
  EXPECT_EQ(PreferenceStore::instance().path(), other.path() / "prefs.sqlite3");
  // A path set explicitly wins over the data folder, which still points at the other one; the
  // value written first is found again.
  PreferenceStore::setPath(file());
  EXPECT_EQ(PreferenceStore::instance().getInt("x"), 1);
}

}  // namespace
}  // namespace engine
