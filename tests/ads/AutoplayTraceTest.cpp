#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/time/DateTime.h"
#include "support/HeadlessWorld.h"
#include "support/VelquizProgram.h"

namespace ads_test {
namespace {

namespace fs = std::filesystem;

using testing_support::velquizProgram;

nlohmann::json readJson(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The interval rule of the shipped interstitial unit, as the scene sets it.
struct Rule {
  double first = 0.0;
  double between = 0.0;
};

Rule shippedRule() {
  const auto prefab = readJson(fs::path(VELQUIZ_SOURCE_ASSETS) / "prefabs/ads/AdNetworksManager.json");
  const auto& rule =
      prefab["components"][0]["fields"]["settingsDefault"]["_interstitialUnits"]["_adUnit"]["intervals"]["intervals"];
  return {rule.value("delayFirst", -1.0), rule.value("delayBetweenAds", 0.0)};
}

// The "yyyy-mm-dd" of a UTC date-time.
std::string dayOf(engine::DateTime utc) { return utc.ToIsoString().substr(0, 10); }

// The bot plays whole games with the flaky ads profile, remote daily caps of one show and a
// start 90 seconds before midnight; the trace then shows that no interstitial came sooner than the
// interval rule allows and no unit showed more often per UTC day than its cap.
TEST(AutoplayTrace, NoInterstitialComesTooSoonAndNoUnitShowsMoreThanItsDailyCap) {
  if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built in " << velquizProgram().parent_path();
  testing_support::TempFolder folder;
  const fs::path assets = VELQUIZ_SOURCE_ASSETS;
  auto settings = readJson(assets / "settings.json");
  const std::string interId = settings["adSdk"]["adUnits"]["interstitial"];
  const std::string rewardedId = settings["adSdk"]["adUnits"]["rewarded"];
  const std::map<std::string, int> caps = {{interId, 1}, {rewardedId, 1}};
  auto remote = readJson(assets / "remote_config/remote_values.json");
  for (const auto& [id, cap] : caps) remote["adShowCap_" + id] = cap;
  std::ofstream(folder.path() / "remote.json") << remote.dump();
  settings["remoteConfigSource"] = (folder.path() / "remote.json").string();
  std::ofstream(folder.path() / "settings.json") << settings.dump();

  const std::string start = "2027-01-05T23:58:30Z";
  const fs::path trace = folder.path() / "t.jsonl";
  const std::string binary = velquizProgram().string();
  const std::string command = "'" + binary + "' --headless --autoplay 6 --seed 1 --now " + start + " --settings '" +
                              (folder.path() / "settings.json").string() + "' --data-dir '" +
                              (folder.path() / "data").string() + "' --ads '" + (assets / "ads/flaky.json").string() +
                              "' --ads-trace '" + trace.string() + "' --consent ads=yes,analytics=no >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  engine::DateTime startTime;
  ASSERT_TRUE(engine::DateTime::TryParseIso("2027-01-05T23:58:30.0000000Z", startTime));
  const Rule rule = shippedRule();
  constexpr double kSlack = 1e-3;
  // The interval clock starts at its first read (closes before it are forgotten) and counts
  // the app's start as that moment's real time minus its game time.
  std::optional<double> appStart;
  double lastClose = 0.0;
  bool shownOnce = false;
  int interstitials = 0;
  std::map<std::pair<std::string, std::string>, int> perDay;  // (id, UTC day) -> displays
  std::set<std::string> days;

  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto r = nlohmann::json::parse(line);
    const std::string op = r.value("op", "");
    const std::string kind = r.value("kind", "");
    const double realTime = r.value("realTime", 0.0);
    const bool fullscreen = kind == "interstitial" || kind == "rewarded_video";
    const std::string gate = r.contains("refused") ? r["refused"].value("gate", "") : "";
    if (r["type"] == "request" && op == "show" && kind == "interstitial" && !appStart &&
        (gate.empty() || gate == "intervals" || gate == "unit" || gate == "adsBreakScreen")) {
      appStart = realTime - r.value("time", 0.0);
      lastClose = *appStart;
    }
    if (r["type"] != "event" || !fullscreen) continue;
    if (op == "closed" && appStart) lastClose = realTime;
    if (op != "displayed") continue;
    const std::string day = dayOf(startTime.AddSeconds(realTime));
    days.insert(day);
    const int shown = ++perDay[{r.value("id", ""), day}];
    EXPECT_LE(shown, caps.at(r.value("id", ""))) << line;
    if (kind != "interstitial") continue;
    ++interstitials;
    ASSERT_TRUE(appStart) << "an interstitial shown before its interval was tested: " << line;
    const double delay = shownOnce || rule.first < 0 ? rule.between : rule.first;
    EXPECT_GE(realTime - *appStart + kSlack, delay) << line;
    EXPECT_GE(realTime - lastClose + kSlack, delay) << line;
    shownOnce = true;
  }
  // One interstitial a day at most, and the run crossed midnight: the wipe made room again.
  EXPECT_EQ(days.size(), 2u);
  EXPECT_GE(interstitials, 2);
}

}  // namespace
}  // namespace ads_test
