/*
 * Checks two reporters through the events they deliver: the session statistics, sent when the app
 * goes away, and the one-time first launch event. Both fixtures build on a world with a simulated
 * clock, and results are read back from the analytics log file. Session tests load a logger and
 * the session object, then send focus and pause messages, with the ads layer replaced by a set of
 * functions where a test needs to control it. Preferences, consent rules and ad sources have to be
 * in place before the scene is loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "game/ads/AdNetworksManager.h"
#include "game/links/AdsSessionLink.h"
#include "game/services/FirstLaunchLoggerController.h"
#include "game/services/GDPRConsent.h"
#include "game/services/SessionEndStats.h"
#include "game/services/UnixSeconds.h"
#include "services/ServicesFixture.h"

namespace {

using Velquiz::AdsSessionLink;
using Velquiz::SessionEndStats;

// The session reporter with a backend logger that delivers at once.
class SessionStatsTest : public services_testing::ServicesWorld {
 protected:
  void loadSession(nlohmann::json fields = nlohmann::json::object()) {
    fields["isLog"] = true;
    // Consent is ignored and dependency resolving is off, so a report is in the log file as soon
    // as background() returns and tests can read it without running a frame.
    load({object("FirebaseLogger", {{"isIgnoreConsent", true}, {"isDependencyResolve", false}}),
          object("SessionEndStats", fields)});
    frames(1);
  }
  SessionEndStats& session() { return *SessionEndStats::instance(); }
  // Reads the log file again at each call, so the list covers the whole test, restarts included.
  std::vector<nlohmann::ordered_json> reports() const {
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : delivered())
      if (e["name"] == "session_finished") out.push_back(e["parameters"]);
    return out;
  }
  // Focus goes before pause, and foreground() undoes them in reverse. With default fields the
  // pause is what ends a session; with isTriggerByFocus it is the loss of focus.
  void background() {
    world().sendApplicationFocus(false);
    world().sendApplicationPause(true);
  }
  void foreground() {
    world().sendApplicationPause(false);
    world().sendApplicationFocus(true);
  }
  // Puts a stand-in for the ads layer in front of any the scene has.
  void setSource(std::function<bool()> hasSettings, std::function<AdsSessionLink::Counters()> counters,
                 std::function<void()> countersReset) {
    ads.settings = std::move(hasSettings);
    ads.count = std::move(counters);
    ads.reset = std::move(countersReset);
    adsLink = AdsSessionLink::source.install(ads);
  }

 private:
  // Any of the functions may be empty: then there are no settings, the counters are zero and the
  // reset does nothing.
  struct AdsSource final : Velquiz::IAdsSession {
    std::function<bool()> settings;
    std::function<AdsSessionLink::Counters()> count;
    std::function<void()> reset;
    bool hasSettings() override { return settings && settings(); }
    AdsSessionLink::Counters counters() override { return count ? count() : AdsSessionLink::Counters{}; }
    void countersReset() override {
      if (reset) reset();
    }
  };
  AdsSource ads;
  // Declared after ads and so destroyed before it, as the installation refers to that object.
  engine::Slot<Velquiz::IAdsSession>::Installation adsLink;
};

TEST_F(SessionStatsTest, APlainTripToTheBackgroundReportsTheSessionAndStartsANewOne) {
  int resets = 0;
  int counterResets = 0;
  setSource([] { return true; },
            [] {
              AdsSessionLink::Counters c;
              // The three show counts differ, so banner_shows would not come out as 3 if the ad
              // kinds were mixed up.
              c.bannerShows = 3;
              c.interstitialShows = 2;
              c.rewardedShows = 1;
              c.interstitialClicks = 1;
              c.rewardedRewards = 1;
              return c;
            },
            [&] { ++counterResets; });
  loadSession();
  session().onSessionReset.subscribe([&] { ++resets; });
  // Loading already resets the ad counters once; the return from the background makes it two.
  EXPECT_EQ(counterResets, 1);
  const auto start = session().sessionStart();
  advance(10.0);
  background();
  const auto sent = reports();
  ASSERT_EQ(sent.size(), 1u);
  const auto& r = sent[0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : r.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"item_id", "game_id", "DateTimeUtcInstall", "DateTimeUtcNow",
                                            "versionAtInstall", "versionCurrent", "sessionLength", "banner_shows",
                                            "interstitial_shows", "rewarded_shows", "banner_clicks",
                                            "interstitial_clicks", "rewarded_clicks", "rewarded_rewards"}));
  EXPECT_EQ(r["DateTimeUtcInstall"], std::to_string(Velquiz::UnixSeconds(start)));
  // No frame has run since the report, so the simulated clock still stands at the moment it was
  // made.
  EXPECT_EQ(r["DateTimeUtcNow"], std::to_string(Velquiz::UnixSeconds(services_testing::SimulatedNow())));
  EXPECT_EQ(r["versionAtInstall"], "1.0.0");
  EXPECT_NEAR(std::stod(r["sessionLength"].get<std::string>()), 10.0, 0.05);
  EXPECT_EQ(r["banner_shows"], "3");
  EXPECT_EQ(r["interstitial_clicks"], "1");
  EXPECT_EQ(r["rewarded_rewards"], "1");
  EXPECT_TRUE(log.contains("Analytics [Session]: PAUSE"));

  foreground();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(counterResets, 2);
  EXPECT_GT(session().sessionStart(), start);
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(SessionStatsTest, ABackgroundTripForAnAdKeepsTheSessionGoing) {
  loadSession();
  const auto start = session().sessionStart();
  advance(5.0);
  AdsSessionLink::raisePauseForAds();
  AdsSessionLink::raisePauseForAds();  // two ads before any resume: still one flag
  background();
  advance(30.0);
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(log.contains("Analytics [Session]: It's PAUSE for ads - ignoring"));
  foreground();
  EXPECT_TRUE(log.contains("Analytics [Session]: UNPAUSE from ads"));
  EXPECT_EQ(session().sessionStart(), start);
  EXPECT_FALSE(session().isPauseForAds());

  advance(5.0);
  background();
  const auto sent = reports();
  ASSERT_EQ(sent.size(), 1u);
  // 5 s before the trip, 30 s away and 5 s after it make 40.
  EXPECT_NEAR(std::stod(sent[0]["sessionLength"].get<std::string>()), 40.0, 0.05) << "the ad's time counts";
}

// An ad shown while the app is away (minimised) adds no pause of its own: the return is the
// trip's, and starts the session that the trip's report ended.
TEST_F(SessionStatsTest, AnAdWhileAwayLeavesTheReturnToStartANewSession) {
  loadSession();
  const auto start = session().sessionStart();
  advance(5.0);
  background();
  ASSERT_EQ(reports().size(), 1u);
  // Raised when the report has already gone out, so it must not turn the return into an ad's
  // return, which would keep the ended session.
  AdsSessionLink::raisePauseForAds();
  advance(30.0);
  foreground();
  EXPECT_FALSE(session().isPauseForAds());
  EXPECT_GT(session().sessionStart(), start) << "a new session";
  EXPECT_FALSE(log.contains("Analytics [Session]: UNPAUSE from ads"));
  advance(5.0);
  background();
  ASSERT_EQ(reports().size(), 2u);
  // 5, not 40: neither the first session nor the 30 s away count towards the second.
  EXPECT_NEAR(std::stod(reports()[1]["sessionLength"].get<std::string>()), 5.0, 0.05);
}

TEST_F(SessionStatsTest, TheScenesAdsManagerAnnouncesItsOwnAdTrips) {
  load({{{"prefab", "prefabs/ads/AdNetworksManager"}},
        object("FirebaseLogger", {{"isIgnoreConsent", true}, {"isDependencyResolve", false}}),
        object("SessionEndStats", {{"isLog", true}})});
  frames(1);
  auto manager = world().FindObjectOfType<AdNetworks::AdNetworksManager>();
  ASSERT_TRUE(manager);
  // No source is set here, so the pause has to travel from the scene's own manager to the session.
  manager->TriggerPauseForAds();
  background();
  EXPECT_TRUE(log.contains("Analytics [Session]: It's PAUSE for ads - ignoring"));
  EXPECT_TRUE(reports().empty());
}

TEST_F(SessionStatsTest, FollowingFocusALossOfFocusEndsTheSession) {
  loadSession({{"isTriggerByFocus", true}});
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  EXPECT_TRUE(reports().empty());
  world().sendApplicationFocus(false);
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_TRUE(log.contains("Analytics [Session]: UNFOCUS"));
  world().sendApplicationFocus(true);
  EXPECT_TRUE(log.contains("Analytics [Session]: FOCUS"));
}

TEST_F(SessionStatsTest, NoReportWithoutAdSettingsOrWhenSwitchedOff) {
  // Tests without a source still get a report, so it is the false answer that holds this one back;
  // the log line is written all the same.
  setSource([] { return false; }, {}, {});
  loadSession();
  background();
  EXPECT_TRUE(log.contains("Analytics [Session]: Sending stats!"));
  EXPECT_TRUE(reports().empty());

  restartRun();
  loadSession({{"isSendStats", false}});
  background();
  // The reports were empty in the first half as well, so this line is what shows that the switch
  // did it.
  EXPECT_TRUE(log.contains("Analytics [Session]: Sending stats id DISABLED!"));
  EXPECT_TRUE(reports().empty());
}

TEST_F(SessionStatsTest, AnUpdateKeepsTheInstallValuesAndAnUnreadableDateSaturates) {
  auto& prefs = engine::PreferenceStore::instance();
  prefs.setString(SessionEndStats::VERSION_KEY, "0.9.0");
  prefs.setString(SessionEndStats::DATE_INSTALL_KEY, "not a number");
  loadSession();
  background();
  const auto sent = reports();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["versionAtInstall"], "0.9.0");
  EXPECT_EQ(sent[0]["versionCurrent"], "1.0.0");
  // The smallest 32-bit signed integer, reported when the stored date can't be parsed.
  EXPECT_EQ(sent[0]["DateTimeUtcInstall"], "-2147483648");
  EXPECT_EQ(prefs.getString(SessionEndStats::VERSION_KEY), "0.9.0");
}

TEST_F(SessionStatsTest, OncePerSessionActionsClearAtEachNewSession) {
  loadSession();
  EXPECT_TRUE(session().IsOnePerSessionAllowed("bonus"));
  session().OncePerSessionDo("bonus");
  EXPECT_FALSE(session().IsOnePerSessionAllowed("bonus"));
  background();
  foreground();
  EXPECT_TRUE(session().IsOnePerSessionAllowed("bonus"));
}

class FirstLaunchTest : public services_testing::ServicesWorld {
 protected:
  void loadFirstLaunch(nlohmann::json fields = nlohmann::json::object()) {
    load({object("FacebookEventLogger", {{"isIgnoreConsent", true}}), object("FirstLaunchLoggerController", fields)});
    frames(2);
  }
  std::size_t firstLaunchEvents() const {
    std::size_t n = 0;
    for (const auto& e : delivered()) n += e["name"] == "first_app_launch_custom";
    return n;
  }
};

TEST_F(FirstLaunchTest, ReportedOncePerInstallationWithTodaysDate) {
  loadFirstLaunch();
  const auto events = delivered();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["sink"], "Facebook");
  // The clock starts at 12:00 on that day, while the event carries its midnight, as a bare number;
  // comparing the whole dump also rules out further parameters.
  const auto midnight = engine::DateTime::FromYmdHms(2026, 6, 15);
  EXPECT_EQ(events[0]["parameters"].dump(), "{\"date_time\":" + std::to_string(Velquiz::UnixSeconds(midnight)) + "}");
  EXPECT_TRUE(log.contains("### Check1stLaunch: True"));
  EXPECT_EQ(engine::PreferenceStore::instance().getInt("isLaunched"), 1);

  // The data folder stays, so the isLaunched flag and the log file carry over and the count
  // remains 1.
  restartRun();
  loadFirstLaunch();
  EXPECT_EQ(firstLaunchEvents(), 1u);
  EXPECT_TRUE(log.contains("### Check1stLaunch: False"));
}

TEST_F(FirstLaunchTest, ARefusalBeforeTheReportLeavesTheNextLaunchFirst) {
  // Without auto submit the event waits for the consent answer, which arrives here as a message.
  loadFirstLaunch({{"isAutoSubmit", false}});
  auto* controller = Velquiz::FirstLaunchLoggerController::instance();
  world().SendMessage(controller->gameObject().name(), "onConsentAnalytics", "False");
  // The refusal disposes of the controller, so the pointer must not be used after this frame; with
  // isLaunched unset the next run is a first launch again.
  frames(1);
  EXPECT_EQ(firstLaunchEvents(), 0u);
  EXPECT_FALSE(engine::PreferenceStore::instance().hasKey("isLaunched"));
  EXPECT_TRUE(log.contains("### Check1stLaunch: Dispose"));
  EXPECT_TRUE(world().FindObjectsOfType<Velquiz::FirstLaunchLoggerController>().empty());

  restartRun();
  loadFirstLaunch({{"isAutoSubmit", false}});
  EXPECT_TRUE(Velquiz::FirstLaunchLoggerController::instance()->isFirstLaunch);
  world().SendMessage("FirstLaunchLoggerController", "onConsentAnalytics", "True");
  EXPECT_EQ(firstLaunchEvents(), 1u);
}

TEST_F(FirstLaunchTest, AKeyFromAnOlderVersionMeansTheAppWasLaunchedBefore) {
  // Having this key counts as an earlier launch: no event goes out, yet isLaunched is set.
  engine::PreferenceStore::instance().setInt("oldPlayerKey", 4);
  loadFirstLaunch({{"_keyToCheck", "oldPlayerKey"}});
  EXPECT_EQ(firstLaunchEvents(), 0u);
  EXPECT_EQ(engine::PreferenceStore::instance().getInt("isLaunched"), 1);
}

TEST_F(FirstLaunchTest, WithConsentRefusedNothingLeavesTheDevice) {
  consentRule("ads=yes,analytics=no");
  load({object("GDPRConsent"), object("FacebookEventLogger", {{"isIgnoreConsent", false}}),
        object("FirebaseLogger", {{"isIgnoreConsent", false}, {"isDependencyResolve", false}}),
        object("SessionEndStats"), object("FirstLaunchLoggerController")});
  advance(2.0);
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  advance(2.0);
  // Shows that an answer did arrive; without it the empty list could just mean that events were
  // still waiting.
  EXPECT_TRUE(Velquiz::GDPRConsent::instance()->_isConsentAnalyticsSet());
  EXPECT_TRUE(delivered().empty()) << "only the social SDK's own activation";
}

}  // namespace
