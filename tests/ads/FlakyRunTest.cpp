/*
 * Runs a simulated game against an SDK that often fails to load ads and judges the result by the
 * trace. The fixture lays the flaky profile over the project's own SDK settings, then asks for
 * banners, interstitials and rewarded videos on a fixed timetable. One test requires that units
 * keep loading, failing, showing and reloading without getting stuck; the other that two identical
 * runs leave identical traces.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "AdsWorld.h"
#include "engine/settings/Settings.h"
#include "platform/nativepopups/NativePopups.h"
#include "support/RecordingPopups.h"

namespace ads_test {
namespace {

namespace np = platform::nativepopups;

platform::ads::AdSdkSettings flakyProfile() {
  platform::ads::AdSdkSettings settings;
  std::string error;
  // Both settings go into the same object, the project's first and the flaky profile second, so
  // the profile has the last word. EXPECT is used because ASSERT would return without a value,
  // which a function with a result can't do.
  EXPECT_TRUE(platform::ads::AdSdkSettings::Apply(engine::Settings::get("adSdk"), settings, error)) << error;
  std::ifstream in(std::string(VELQUIZ_SOURCE_ASSETS) + "/ads/flaky.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(platform::ads::AdSdkSettings::Apply(nlohmann::json::parse(text.str()), settings, error)) << error;
  settings.viewerEnabled = true;
  return settings;
}

// A game that asks for ads the way the real one does: the banner when the menu shows, an
// interstitial between games, a rewarded video for a hint when one is ready.
class FlakyRun : public AdsWorld {
 protected:
  FlakyRun() { testing_support::RecordingPopups::install(); }
  ~FlakyRun() override { np::NativePopups::reset(); }

  void play(double seconds) {
    installSdk(flakyProfile());
    auto& m = loadManager();
    // Thirty minutes give 30 banner requests, 90 interstitial requests and 40 chances for a
    // rewarded video. Only the video is checked for readiness first; the others are requested
    // blindly, even before initialization has finished.
    for (int second = 1; second <= static_cast<int>(seconds); ++second) {
      advance(1.0);
      if (second % 60 == 0) m.ShowBanner("", "menu", false);
      if (second % 20 == 0) m.ShowInterstitial();
      if (second % 45 == 0 && m.RewardedVideoLoaded("")) m.ShowRewardedVideo([](bool) {}, "", false, "", nullptr);
    }
  }

  // Per kind, the longest time the unit's status stayed the same, by the trace.
  std::map<std::string, double> longestHold(double end) {
    // Holds, for each kind, its present status and the time that status began.
    std::map<std::string, std::pair<std::string, double>> current;
    std::map<std::string, double> longest;
    for (const auto& line : trace()) {
      if (!line.contains("kind") || !line.contains("statusAfter") || line.value("id", "").empty()) continue;
      const std::string kind = line["kind"];
      const std::string status = line["statusAfter"];
      const double time = line["realTime"];
      auto it = current.find(kind);
      // A repeated status does not restart the clock: loading at 10, loading again at 12 and
      // loaded at 15 count as a hold of 5 seconds.
      if (it == current.end() || it->second.first != status) {
        if (it != current.end()) longest[kind] = std::max(longest[kind], time - it->second.second);
        current[kind] = {status, time};
      }
    }
    // Closes the holds still open at the end. Without this a unit that got stuck and wrote no
    // further lines would go unnoticed.
    for (const auto& [kind, held] : current) longest[kind] = std::max(longest[kind], end - held.second);
    return longest;
  }
};

TEST_F(FlakyRun, ThirtyMinutesKeepEveryUnitCycling) {
  play(30 * 60);
  for (const std::string kind : {"interstitial", "rewarded_video"}) {
    SCOPED_TRACE(kind);
    EXPECT_GE(traced("loadFailed", kind).size(), 5u);
    EXPECT_GE(traced("loaded", kind).size(), 10u);
    EXPECT_GE(traced("closed", kind).size(), 5u);
    // Every close is followed by a new load of that unit.
    const auto lines = trace();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].value("op", "") != "closed" || lines[i].value("kind", "") != kind) continue;
      // Lines of other kinds may fall between, so the search goes on to the next line of the same
      // kind. A close with nothing after it fails the assertion below.
      std::size_t next = i + 1;
      while (next < lines.size() && lines[next].value("kind", "") != kind) ++next;
      ASSERT_LT(next, lines.size());
      EXPECT_EQ(lines[next].value("op", ""), "load");
      EXPECT_EQ(lines[next].value("statusAfter", ""), "loading");
    }
  }
  std::size_t shows = 0;
  // Adds 1 only for requests that really put the ad on screen; refused ones add 0.
  for (const auto& line : traced("show", "interstitial")) shows += line.value("statusAfter", "") == "showing";
  EXPECT_GE(shows, 10u);
  EXPECT_GE(traced("loaded", "banner").size(), 20u);
  for (const auto& [kind, held] : longestHold(30 * 60)) {
    SCOPED_TRACE(kind);
    EXPECT_LT(held, 120.0);
  }
}

TEST_F(FlakyRun, ASeededRunRepeatsLineForLine) {
  play(300);
  const auto first = trace();
  restartWorld();
  // Keeps the first run's lines out of the second trace; the first has already been copied.
  clearTrace();
  play(300);
  const auto second = trace();
  // Guards against a pass that compares two empty or nearly empty traces.
  EXPECT_GT(first.size(), 50u);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
}

}  // namespace
}  // namespace ads_test
