/*
 * Builds ad settings straight from JSON, without a world or SDK, and checks how a unit collection
 * picks a unit by name, adds up its counters and passes on the debug switch.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsSettings.h"

namespace ads_test {
namespace {

std::shared_ptr<AdNetworks::AdsSettings> settingsWithCustomBanners(const nlohmann::json& custom) {
  return AdNetworks::AdsSettings::FromJson(
      {{"_bannerUnits", {{"_adUnit", {{"identifier", "default"}}}, {"_adUnitsCustom", custom}}}});
}

TEST(Collections, NamesPickCustomUnitsExactlyAndFallBackToTheDefault) {
  // Two entries share the name "menu" and the first in list order wins, so "second" is never
  // picked. Case matters: "MENU" matches nothing and gets the default, as does an empty name.
  auto settings = settingsWithCustomBanners({{{"identifier", "lower"}, {"_name", "menu"}},
                                             {{"identifier", "upper"}, {"_name", "Menu"}},
                                             {{"identifier", "second"}, {"_name", "menu"}}});
  auto& banners = settings->bannerUnits();
  struct Case {
    const char* name;
    const char* identifier;
  };
  for (const Case& c : {Case{"Menu", "upper"}, Case{"menu", "lower"}, Case{"MENU", "default"}, Case{"", "default"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(banners.GetAdUnit(c.name)->identifier, c.identifier);
  }
}

// The sum takes the default unit and the custom ones: 2 + 3 = 5 rewards. The JSON names no banner
// units, yet their collection exists and receives the switch too.
TEST(Collections, SumsAndTheDebugSwitchCoverEveryUnit) {
  auto settings = AdNetworks::AdsSettings::FromJson(
      {{"_rewardedVideoUnits",
        {{"_adUnit", {{"identifier", "r0"}}}, {"_adUnitsCustom", {{{"identifier", "r1"}, {"_name", "hint"}}}}}}});
  auto& rewarded = settings->rewardedVideoUnits();
  rewarded.adUnit()->counterReward = 2;
  rewarded.adUnitsCustom()[0]->counterReward = 3;
  rewarded.adUnit()->counterClick = 1;
  EXPECT_EQ(rewarded.countersReward(), 5);
  EXPECT_EQ(rewarded.countersClick(), 1);
  settings->setIsNotReadyDebug(true);
  EXPECT_TRUE(rewarded.adUnitsCustom()[0]->isNotReadyDebug);
  EXPECT_TRUE(settings->bannerUnits().isNotReadyDebug());
}

// The lookup gives the very unit that adUnit() returns, not an equal copy.
TEST(Collections, AnEmptyCustomListAlwaysGivesTheDefault) {
  auto settings = settingsWithCustomBanners(nlohmann::json::array());
  auto& banners = settings->bannerUnits();
  EXPECT_EQ(banners.GetAdUnit("anything"), banners.adUnit());
  banners.adUnit()->counterShow = 4;
  EXPECT_EQ(banners.countersShow(), 4);
}

}  // namespace
}  // namespace ads_test
