/*
 * Starts the built game as a separate process, lets a script play it, and judges the run by its
 * exit code, its standard error and the analytics log it leaves, one JSON object per line. Consent
 * answers are passed on the command line, so the tests can compare which events are written when
 * analytics is allowed, refused, unanswered or answered late. Without the built program the tests
 * are skipped.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/VelquizProcess.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace services_testing;

// Whole headless runs of the game: a script plays, leaves for the background and comes back,
// with the consent plugin answered from the command line.
class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(velquizProgram())) GTEST_SKIP() << "velquiz is not built";
  }
  // Repeated calls use the same data folder and log, so a second call acts as the next launch of
  // the same install.
  RunResult play(const std::string& consent) {
    return runVelquiz(data.path(), "--script '" + serviceData("play_and_background.script").string() + "' --consent " +
                                       consent + " --analytics-log '" + log().string() + "'");
  }
  fs::path log() const { return data.path() / "a.jsonl"; }
  // Reads the file anew on each call because a later run adds to it. A missing file gives an empty
  // list, and a malformed line makes parse throw, which fails the test.
  std::vector<nlohmann::ordered_json> events() const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) {
      auto event = nlohmann::ordered_json::parse(line);
      // The social SDK's own activation is not an event of the game.
      if (event["name"] != "fb_mobile_activate_app") out.push_back(std::move(event));
    }
    return out;
  }
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& e : events()) n += e["name"] == name;
    return n;
  }
  // Returns a copy, as the events live in a temporary list that is gone when the call ends.
  std::optional<nlohmann::ordered_json> find(const std::string& name) const {
    for (const auto& e : events())
      if (e["name"] == name) return e;
    return std::nullopt;
  }

  testing_support::TempFolder data;
};

TEST_F(HeadlessRunTest, WithConsentTheFirstLaunchAndTheSessionAreDeliveredAndTheFirstLaunchOnlyOnce) {
  const auto first = play("ads=yes,analytics=yes");
  // Shows the last 3000 characters of the output: with 5000 the start is 2000. The size test keeps
  // the unsigned subtraction from wrapping on shorter output.
  ASSERT_EQ(first.exitCode, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
  const auto launch = find("first_app_launch_custom");
  ASSERT_TRUE(launch);
  EXPECT_EQ((*launch)["sink"], "Facebook");
  EXPECT_TRUE((*launch)["parameters"]["date_time"].is_number_integer());
  const auto session = find("session_finished");
  ASSERT_TRUE(session);
  EXPECT_EQ((*session)["sink"], "Firebase");
  const auto& p = (*session)["parameters"];
  for (const char* key : {"item_id", "game_id", "DateTimeUtcInstall", "DateTimeUtcNow", "versionAtInstall",
                          "versionCurrent", "sessionLength", "banner_shows", "rewarded_rewards"})
    EXPECT_TRUE(p.contains(key)) << key;
  EXPECT_EQ(p["game_id"], "com.velquiz.game");

  const auto second = play("ads=yes,analytics=yes");
  ASSERT_EQ(second.exitCode, 0);
  // The log now holds both runs: the launch event from the first alone, and one finished session
  // from each.
  EXPECT_EQ(count("first_app_launch_custom"), 1u);
  EXPECT_EQ(count("session_finished"), 2u);
}

TEST_F(HeadlessRunTest, RefusedOrUnansweredNothingIsWritten) {
  for (const char* consent : {"ads=yes,analytics=no", "never"}) {
    SCOPED_TRACE(consent);
    testing_support::TempFolder fresh;
    const auto run =
        runVelquiz(fresh.path(), "--script '" + serviceData("play_and_background.script").string() + "' --consent " +
                                     consent + " --analytics-log '" + (fresh.path() / "a.jsonl").string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream in(fresh.path() / "a.jsonl");
    std::string line;
    EXPECT_FALSE(std::getline(in, line)) << "nothing, not even the social SDK's own activation: " << line;
    // Proves that events did occur and were held back, so the empty log is not just a quiet run.
    EXPECT_NE(run.err.find("Analytics [FirebaseLogger]: No consent or conditions not met! Add to queue."),
              std::string::npos);
  }
}

TEST_F(HeadlessRunTest, EventsWaitForALateAnswerAndNoneIsLost) {
  // The script ends after about 20 s; the answer comes at 40 s, in a tail of the same run.
  const auto run = runVelquiz(data.path(), "--script '" + serviceData("play_and_background.script").string() +
                                               "' --consent ads=yes,analytics=yes,after=40 --run-for 30" +
                                               " --analytics-log '" + log().string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
  // The script's 20 s plus a 30 s tail reach about 50 s, past the answer at 40 s. Offsets into the
  // same output then show which line came first.
  const auto queued = run.err.find("Analytics [FirebaseLogger]: LogEvent: session_finished");
  const auto answered = run.err.find("###GDPRConsent: submitUserConsentAnalytics called with value:true");
  ASSERT_NE(queued, std::string::npos);
  ASSERT_NE(answered, std::string::npos);
  EXPECT_LT(queued, answered) << "the session ended before the answer came";
  EXPECT_EQ(count("first_app_launch_custom"), 1u);
  EXPECT_EQ(count("session_finished"), 1u);
}

}  // namespace
