/*
 * Drives the social login button through a loaded scene and checks when it is visible, what a
 * login changes and which events are logged. Visibility depends on remote configuration having
 * updated, on the remote switch or its scene default, and on a stored count of successful logins.
 * The tests set the login answer in advance or press the buttons of a recorded dialog, and then
 * read the button's state, the preferences, the log and the submitted stats. Preferences outlive
 * restart(), which is how a later run is simulated.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagement/EngagementWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/engagement/OrdaFacebookLoginButton.h"
#include "game/links/GameplayLinks.h"
#include "platform/nativepopups/NativePopups.h"
#include "platform/social/AppEventsLog.h"
#include "platform/social/DesktopSocialSdk.h"
#include "support/RecordingPopups.h"

namespace {

using platform::social::DesktopSocialSdk;
using platform::social::LoginAnswer;
using Velquiz::GameplayLinks;
using Velquiz::OrdaFacebookLoginButton;

// Collects the custom stats a login submits and checks on the spot that they are flagged as a new
// record. Plain scores are ignored.
struct StatsRecorder final : Velquiz::IScoreSubmitter {
  std::vector<std::map<std::string, std::string>> custom;
  void SubmitScore(int, bool) override {}
  void SubmitCustomStats(const std::map<std::string, std::string>& stats, bool isNewRecord) override {
    EXPECT_TRUE(isNewRecord);
    custom.push_back(stats);
  }
};

class LoginButtonTest : public engagement_test::EngagementWorld {
 protected:
  // The login answer is static, so it goes back to Dialog here; otherwise a test that scripted Ok
  // or Fail would decide the logins of the next one.
  ~LoginButtonTest() override { DesktopSocialSdk::setLoginAnswer(LoginAnswer::Dialog); }

  // The button as the menu has it: the login object with its button child.
  static nlohmann::json buttonObject(bool remoteStateDefault) {
    // The extra brace layer makes a one-element JSON array; with fewer braces nlohmann would read
    // the name and value pairs as a single object. The Button child starts inactive, and its click
    // is routed by name to the Login method on the "Login" object.
    return {{"name", "Login"},
            {"components",
             {{{"type", "OrdaFacebookLoginButton"}, {"fields", {{"remoteStateDefault", remoteStateDefault}}}}}},
            {"children",
             {{{"name", "Button"},
               {"active", false},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "Button"}, {"fields", {{"onClickTargets", {"Login"}}, {"onClickMethods", {"Login"}}}}}}}}}}};
  }
  // The remote values are set before the scene loads, so that the button finds them when the
  // update arrives. `remoteStateDefault` matters only when `remote` lacks the switch.
  void start(const nlohmann::json& remote, bool remoteStateDefault = true, bool waitForUpdate = true) {
    remoteValues(remote);
    loadWith({buttonObject(remoteStateDefault)}, waitForUpdate);
    frames(1);
  }
  // Looks the component up afresh at each call, because a restart and reload replace the object.
  // Do not hold the reference across restart().
  OrdaFacebookLoginButton& button() { return *world().findByPath("Login")->GetComponent<OrdaFacebookLoginButton>(); }
  // The log holds one JSON document per line, so each line is parsed separately; a malformed line
  // throws and fails the test.
  std::vector<nlohmann::json> analyticsLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(platform::social::AppEventsLog::path());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  StatsRecorder stats;
  // Must stay below `stats`: members are destroyed in reverse order, so the link is released while
  // the recorder it points to still exists.
  engine::Slot<Velquiz::IScoreSubmitter>::Installation statsLink = GameplayLinks::scoreSubmitter.install(stats);
};

TEST_F(LoginButtonTest, OneSuccessfulLoginHidesTheButtonForGoodAndACancelOrFailureKeepsIt) {
  struct Case {
    LoginAnswer answer;
    bool hidden;
  };
  // Ok has to come last. It stores a login that hides the button in later runs, and the ASSERT on
  // the visible state would then fail for a case placed after it.
  for (const Case c : {Case{LoginAnswer::Cancel, false}, Case{LoginAnswer::Fail, false}, Case{LoginAnswer::Ok, true}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    DesktopSocialSdk::setLoginAnswer(c.answer);
    start({{"facebook_login_button_enable", true}});
    ASSERT_TRUE(button().State());
    button().Login();
    EXPECT_EQ(button().State(), !c.hidden);
    // Cancel and Fail leave the count at 0. One success makes it 1, and that stored count is what
    // the final start below relies on.
    EXPECT_EQ(engine::PreferenceStore::instance().getInt("facebook_logins_count", 0), c.hidden ? 1 : 0);
    EXPECT_EQ(stats.custom.size(), c.hidden ? 1u : 0u);
    // Ends this run but keeps the preferences, so the next case starts with what this one stored.
    restart();
  }
  ASSERT_EQ(stats.custom.size(), 1u);
  EXPECT_EQ(stats.custom[0], (std::map<std::string, std::string>{{"type", "fb_login"}}));
  start({{"facebook_login_button_enable", true}});
  EXPECT_FALSE(button().State()) << "hidden in every later run";
}

TEST_F(LoginButtonTest, TheRemoteSwitchDecidesAndItsDefaultStandsInForAMissingValue) {
  start({{"facebook_login_button_enable", false}});
  EXPECT_FALSE(button().State());
  restart();
  // The configuration does update here, but without the button's key, so the scene's default
  // decides: true shows the button, and false further down hides it.
  start({{"other_key", "1"}}, true);
  EXPECT_TRUE(button().State());
  restart();
  start({{"other_key", "1"}}, false);
  EXPECT_FALSE(button().State());
}

TEST_F(LoginButtonTest, StaysHiddenWhileRemoteConfigurationNeverUpdates) {
  // The source points to a file that does not exist, so no update can arrive. The default is true,
  // which shows that the default too has to wait for an update.
  useSource((dataFolder.path() / "missing.json").string());
  loadScene(nlohmann::json::object(), nlohmann::json::array({buttonObject(true)}));
  settledAdvance(2);
  EXPECT_FALSE(remote().isUpdated());
  EXPECT_FALSE(button().State());
}

TEST_F(LoginButtonTest, ChecksQueuedByEnablingBeforeTheUpdateAllRunAfterItAndAgree) {
  // While the dependencies are unavailable, remote configuration cannot update, which gives the
  // checks below time to pile up. The scene default is false, so a visible button at the end can
  // come only from the remote value.
  setDependencyStatus("UnavailableMissing");
  remoteValues({{"facebook_login_button_enable", true}});
  loadScene(nlohmann::json::object(), nlohmann::json::array({buttonObject(false)}));
  settledFrames(2);
  // Each switch off and on enables the component again and queues another check on top of the
  // earlier ones.
  for (int i = 0; i < 3; ++i) {
    button().gameObject().SetActive(false);
    button().gameObject().SetActive(true);
  }
  EXPECT_FALSE(button().State());
  setDependencyStatus("Available");
  // The limit of 600 frames turns an update that does not come into a failed assertion and not an
  // endless loop.
  for (int i = 0; i < 600 && !remote().isUpdated(); ++i) settledFrames(1);
  ASSERT_TRUE(remote().isUpdated());
  // One more frame lets the queued checks run after the update.
  settledFrames(1);
  EXPECT_TRUE(button().State());
}

TEST_F(LoginButtonTest, TheLoginDialogInTheWindowGivesATokenOrACancel) {
  // A reference to the recorder's own list, so the second Login() below appears in it as
  // alerts[1].
  auto& alerts = testing_support::RecordingPopups::install().shown;
  start({{"facebook_login_button_enable", true}});
  button().Login();
  ASSERT_EQ(alerts.size(), 1u);
  ASSERT_EQ(alerts[0].buttons.size(), 2u);
  alerts[0].buttons[1].onPress();  // Cancel
  EXPECT_TRUE(button().State());
  EXPECT_TRUE(log.contains("Social: login cancelled"));
  button().Login();
  alerts[1].buttons[0].onPress();  // Log in
  EXPECT_FALSE(button().State());
  EXPECT_TRUE(log.contains("Social: login succeeded"));
  for (const auto& entry : log.entries())
    EXPECT_EQ(entry.message.find("desktop-"), std::string::npos) << "no token in the log";
}

TEST_F(LoginButtonTest, ActivationIsAnAppEventInTheAnalyticsLogOnCreationAndResume) {
  // As after the user agreed to analytics.
  platform::social::SocialSdk::current().SetAutoLogAppEventsEnabled(true);
  start({{"facebook_login_button_enable", true}});
  // Going into the background logs nothing; the return does. Together with the event from creation
  // that makes two lines.
  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  const auto lines = analyticsLines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_EQ(line["sink"], "Facebook");
    EXPECT_EQ(line["name"], "fb_mobile_activate_app");
    EXPECT_TRUE(line["parameters"].is_object());
    EXPECT_EQ(line["time"].get<std::string>().substr(0, 10), "2027-03-01");
  }
}

}  // namespace
