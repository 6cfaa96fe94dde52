/*
 * Checks the preference classes from both ends: values go in through PlayerPrefsManager or
 * PlayerPrefsManagerCached and are then read through raw(), which bypasses both and shows the real
 * stored key and kind. The fixture points the process-wide store at a file in its own temporary
 * folder, so stored values do not carry over from test to test, while the bool cache does.
 * Warnings are read from the log capture, and the date default is pinned by replacing the clock.
 */
#include "game/foundation/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/foundation/PlayerPrefsManagerCached.h"
#include "support/HeadlessWorld.h"

namespace Velquiz {
namespace {

class PlayerPrefsManagerTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the folder already exists when its path
  // is handed to the device and store settings.
  PlayerPrefsManagerTest() {
    engine::Log::setStderrEnabled(false);
    engine::DeviceInfo::setPersistentDataPath(folder.path());
    engine::PreferenceStore::setPath(folder.path() / "prefs.sqlite3");
  }
  // The body runs before the members are destroyed, so the store lets go of its file while the
  // folder still exists. The settings are static, and left in place they would leak into the next
  // test.
  ~PlayerPrefsManagerTest() override {
    engine::PreferenceStore::reset();
    engine::DeviceInfo::resetOverrides();
    engine::DateTime::setNowSource(nullptr);
    engine::Log::setStderrEnabled(true);
  }

  static engine::PreferenceStore& raw() { return engine::PreferenceStore::instance(); }

  testing_support::TempFolder folder;
  engine::LogCapture log;
};

TEST_F(PlayerPrefsManagerTest, KeysAreStoredWithTwoLeadingUnderscores) {
  PlayerPrefsManager::SetString("adnmc_keys", "inter;rewarded");
  EXPECT_EQ(PlayerPrefsManager::prefix(), "_");
  EXPECT_TRUE(PlayerPrefsManager::HasKey("adnmc_keys"));
  // The stored name is the prefix "_", one more underscore and then the key. Changing this scheme
  // would orphan values saved under the old names.
  EXPECT_EQ(raw().getString("__adnmc_keys"), "inter;rewarded");
  EXPECT_FALSE(raw().hasKey("adnmc_keys"));
  PlayerPrefsManager::DeleteKey("adnmc_keys");
  EXPECT_FALSE(raw().hasKey("__adnmc_keys"));
}

TEST_F(PlayerPrefsManagerTest, PlainKindsGoStraightToTheStore) {
  PlayerPrefsManager::SetInt("shows", 3);
  PlayerPrefsManager::SetFloat("volume", 0.3f);
  EXPECT_EQ(PlayerPrefsManager::GetInt("shows", 0), 3);
  EXPECT_EQ(raw().getInt("__shows"), 3);
  // The comparison is exact, so the store has to return the very same float and not a rounded
  // neighbour of 0.3f.
  EXPECT_EQ(PlayerPrefsManager::GetFloat("volume", 1.0f), 0.3f);
  EXPECT_EQ(PlayerPrefsManager::GetInt("missing", -1), -1);
  EXPECT_EQ(PlayerPrefsManager::GetString("missing", "d"), "d");
  EXPECT_EQ(PlayerPrefsManager::GetFloat("missing", 2.5f), 2.5f);
}

TEST_F(PlayerPrefsManagerTest, DoublesAreShortestCultureFreeTextThatReadsBackEqual) {
  // 0.1 and 1.0 / 3.0 have no exact binary form, and 5e-324 is the smallest positive double, so
  // too few digits in the text would show up here. The default of 99.0 is not in the list and
  // cannot hide a failed read.
  for (const double value : {0.1, 1.0 / 3.0, -1234567.125, 1e300, 5e-324, 0.0}) {
    PlayerPrefsManager::SetDouble("d", value);
    EXPECT_EQ(PlayerPrefsManager::GetDouble("d", 99.0), value);
  }
  PlayerPrefsManager::SetDouble("d", 2.5);
  EXPECT_EQ(raw().getString("__d"), "2.5");
  EXPECT_EQ(PlayerPrefsManager::GetDouble("none", 7.25), 7.25);
}

TEST_F(PlayerPrefsManagerTest, DoubleTextThatDoesNotParseReadsAsTheDefault) {
  // "1.5x" shows that the whole text has to parse; accepting the leading 1.5 would fail. "2,5"
  // shows that a decimal comma is refused.
  for (const char* text : {"2,5", "abc", "", "1.5x"}) {
    raw().setString("__d", text);
    EXPECT_EQ(PlayerPrefsManager::GetDouble("d", 7.0), 7.0) << text;
  }
  raw().setInt("__d", 5);  // another kind
  EXPECT_EQ(PlayerPrefsManager::GetDouble("d", 7.0), 7.0);
}

TEST_F(PlayerPrefsManagerTest, BooleansAreOneOrZeroAndOnlyOneReadsTrue) {
  EXPECT_TRUE(PlayerPrefsManager::GetBool("f", true));
  EXPECT_FALSE(PlayerPrefsManager::GetBool("f", false));
  PlayerPrefsManager::SetBool("f", true);
  EXPECT_EQ(raw().getInt("__f"), 1);
  PlayerPrefsManager::SetBool("f", false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(raw().getInt("__f", -1), 0);
  PlayerPrefsManager::SetInt("f", 2);
  // The default counts only for a missing key: a stored 2 reads as false even though true was
  // passed.
  EXPECT_FALSE(PlayerPrefsManager::GetBool("f", true));
}

TEST_F(PlayerPrefsManagerTest, DatesAreTickCountTextUnderTheDtKey) {
  const auto fallback = engine::DateTime::FromYmdHms(2000, 1, 1);
  EXPECT_EQ(PlayerPrefsManager::GetDateTime("adnmc_time", fallback), fallback);
  // The added ticks give the date a part smaller than a second, which would be lost if whole
  // seconds were stored.
  const auto date = engine::DateTime::FromYmdHms(2025, 3, 14, 15, 9, 26).AddTicks(5358979);
  PlayerPrefsManager::SetDateTime("adnmc_time", date);
  EXPECT_EQ(raw().getString("__adnmc_time_dt"), std::to_string(date.Ticks()));
  // The date lives under the key with "_dt" appended, so HasKey with the plain name does not find
  // it.
  EXPECT_FALSE(PlayerPrefsManager::HasKey("adnmc_time"));
  EXPECT_EQ(PlayerPrefsManager::GetDateTime("adnmc_time", fallback), date);
  EXPECT_EQ(PlayerPrefsManager::GetDateTime("adnmc_time"), date);
}

TEST_F(PlayerPrefsManagerTest, MissingDateDefaultsToTheCurrentUtcTime) {
  engine::DateTime::setNowSource([] { return engine::DateTime::FromYmdHms(2030, 6, 1, 12); });
  EXPECT_EQ(PlayerPrefsManager::GetDateTime("never"), engine::DateTime::FromYmdHms(2030, 6, 1, 12));
}

TEST_F(PlayerPrefsManagerTest, DateTextThatIsNoTickCountGivesTheDefaultWithWarning) {
  const auto fallback = engine::DateTime::FromYmdHms(2001, 2, 3);
  // 99999999999999999999 overflows a signed 64-bit integer, but the last text fits in one and is
  // refused all the same, so the parser needs a range check beyond integer overflow.
  for (const char* text : {"yesterday", "-5", "99999999999999999999", "3155378976000000000"}) {
    raw().setString("__t_dt", text);
    EXPECT_EQ(PlayerPrefsManager::GetDateTime("t", fallback), fallback) << text;
  }
  EXPECT_EQ(log.countContaining("__t_dt is not a tick count"), 4u);
}

TEST_F(PlayerPrefsManagerTest, DeleteAllLeavesEveryValueInPlace) {
  PlayerPrefsManager::SetInt("a", 1);
  PlayerPrefsManagerCached::SetInt("b", 2);
  // Neither DeleteAll removes anything; DeleteKey is the call that takes a value out.
  PlayerPrefsManager::DeleteAll();
  PlayerPrefsManagerCached::DeleteAll();
  EXPECT_EQ(PlayerPrefsManager::GetInt("a", 0), 1);
  EXPECT_EQ(PlayerPrefsManagerCached::GetInt("b", 0), 2);
}

TEST_F(PlayerPrefsManagerTest, SavedValuesSurviveReopeningTheStore) {
  PlayerPrefsManager::SetString("s", "kept");
  PlayerPrefsManager::SetDouble("d", 0.2);
  PlayerPrefsManager::Save();
  // Setting the same path again reopens the store, so the reads below depend on what Save left in
  // the file.
  engine::PreferenceStore::setPath(folder.path() / "prefs.sqlite3");
  EXPECT_EQ(PlayerPrefsManager::GetString("s", ""), "kept");
  EXPECT_EQ(PlayerPrefsManager::GetDouble("d", 0.0), 0.2);
}

// The bool cache is process-wide, so every test of it uses keys of its own.
TEST_F(PlayerPrefsManagerTest, CachedBoolKeepsItsFirstReadWhileTheStoreChanges) {
  // The key is missing, so the default is returned and also cached as the value for later reads.
  EXPECT_TRUE(PlayerPrefsManagerCached::GetBool("cache_f", true));
  PlayerPrefsManager::SetInt("cache_f", 0);
  EXPECT_FALSE(PlayerPrefsManager::GetBool("cache_f", true));
  EXPECT_TRUE(PlayerPrefsManagerCached::GetBool("cache_f", false));
  PlayerPrefsManagerCached::SetInt("cache_f", 1);
  // DeleteKey takes the value out of the store but leaves the cached bool, so the last read is
  // still true although its default is false.
  PlayerPrefsManagerCached::DeleteKey("cache_f");
  EXPECT_FALSE(PlayerPrefsManagerCached::HasKey("cache_f"));
  EXPECT_TRUE(PlayerPrefsManagerCached::GetBool("cache_f", false));
}

TEST_F(PlayerPrefsManagerTest, CachedSetBoolWritesTheStoreAndTheCache) {
  PlayerPrefsManagerCached::SetBool("cache_g", false);
  EXPECT_EQ(raw().getInt("__cache_g", -1), 0);
  EXPECT_FALSE(PlayerPrefsManagerCached::GetBool("cache_g", true));
  // SetBool replaces an entry that is already cached; without that, this second write would stay
  // invisible to the cached read.
  PlayerPrefsManagerCached::SetBool("cache_g", true);
  EXPECT_TRUE(PlayerPrefsManagerCached::GetBool("cache_g", false));
  EXPECT_TRUE(PlayerPrefsManager::GetBool("cache_g", false));
}

TEST_F(PlayerPrefsManagerTest, CachedFirstReadComesFromTheStore) {
  // The values are written past both classes before the first cached read. 1 gives true and 2
  // gives false, so the cached class keeps the rule that only 1 is true.
  raw().setInt("__cache_h", 1);
  raw().setInt("__cache_i", 2);
  EXPECT_TRUE(PlayerPrefsManagerCached::GetBool("cache_h", false));
  EXPECT_FALSE(PlayerPrefsManagerCached::GetBool("cache_i", true));
  EXPECT_EQ(PlayerPrefsManagerCached::prefix(), "_");
}

}  // namespace
}  // namespace Velquiz
