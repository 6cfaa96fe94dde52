/*
 * Runs the stats sender in a headless world against the in-process server and judges it by the
 * queries the server stored. A test loads the scene through loadSender, submits scores or amounts,
 * steps simulated frames until the expected number of requests has arrived, and then reads them
 * back with statsQueries. The cases cover the wait for identifier and consent, the escaping of
 * outside values, a multiplier that runs out and a cooldown between reports. Log lines are checked
 * as well, so the scene is loaded with logging fields set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/settings/Settings.h"
#include "game/links/GameplayLinks.h"
#include "game/links/ScreenLinks.h"
#include "game/services/GAIDGetter.h"
#include "game/services/GDPRConsent.h"
#include "game/services/NetworkStatsSender.h"
#include "platform/consent/ConsentPlugin.h"
#include "server/ServerWorldFixture.h"

namespace {

using Velquiz::GAIDGetter;
using Velquiz::NetworkStatsSender;
using velquiz_server::Endpoint;

class StatsSenderTest : public server_testing::ServerWorldTest {
 protected:
  // The consent plugin answers only when the test says so.
  StatsSenderTest() { engine::Settings::set(platform::consent::ConsentPlugin::SETTING, "never"); }

  // The sender as the scene holds it, with the identifier getter, the consent object and the
  // popups.
  NetworkStatsSender& loadSender(nlohmann::json fields) {
    // The tests match the sender's log lines, so this is set over whatever the caller passed. The
    // parameter is a copy, so the caller's object is not changed.
    fields["_isLog"] = true;
    const nlohmann::json objects = {
        {{"name", "MobileNativePopupsController"}, {"components", {{{"type", "MobileNativePopupsController"}}}}},
        {{"name", "GAIDGetter"}, {"components", {{{"type", "GAIDGetter"}, {"fields", {{"isLog", true}}}}}}},
        {{"name", "GDPRConsent"}, {"components", {{{"type", "GDPRConsent"}}}}},
        {{"name", "NetworkStatsSender"}, {"components", {{{"type", "NetworkStatsSender"}, {"fields", fields}}}}}};
    // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a value.
    // One frame is stepped before the instance is handed out.
    EXPECT_TRUE(world().LoadSceneFromJson({{"objects", objects}}, "Stats"));
    frames(1);
    return *NetworkStatsSender::instance();
  }
  // Delivers the answer as text, by object name, so the consent object must already be in the
  // scene: call loadSender first.
  void answerAnalytics(const char* value) {
    world().SendMessage(Velquiz::GDPRConsent::instance()->gameObject().name(), "submitUserConsentAnalytics", value);
  }
  std::vector<std::string> statsQueries() {
    std::vector<std::string> out;
    // Requests come back oldest first, which the cooldown test relies on. The limit of 100 is far
    // above the two reports a test sends.
    for (const auto& request : server().requests().last(100, std::string("stats"))) {
      EXPECT_EQ(request.path, "/games/progress");
      out.push_back(request.query);
    }
    return out;
  }
};

struct GateOrder {
  const char* name;
  bool consentFirst;
};

class StatsGateTest : public StatsSenderTest, public testing::WithParamInterface<GateOrder> {};

TEST_P(StatsGateTest, ReportsWaitForTheIdentifierAndConsentAndThenCarryTheIdentifier) {
  engine::Settings::set("gaidPlugin", {{"neverAnswer", true}});  // the test gives the identifier
  loadSender({{"isIgnoreConsent", false}});
  // As the gameplay controller and the end-of-game popup report.
  Velquiz::GameplayLinks::scoreSubmitter.get()->SubmitScore(3, true);
  Velquiz::ScreenLinks::amountSubmitter.get()->SubmitAmount(500, true);
  // The identifier holds a space, an ampersand and an equals sign on purpose: unescaped, it would
  // add a second score parameter to the query.
  const auto giveIdentifier = [] { GAIDGetter::instance()->SubmitGaid("ad id&score=9"); };

  if (GetParam().consentFirst) {
    answerAnalytics("true");
  } else {
    giveIdentifier();
  }
  // Three seconds with one of the two conditions met give a premature report time to reach the
  // server before the count is taken.
  advance(3.0);
  EXPECT_EQ(requestsTo(Endpoint::Stats), 0u) << "sent before both the identifier and consent";
  if (GetParam().consentFirst) {
    giveIdentifier();
  } else {
    answerAnalytics("true");
  }
  ASSERT_TRUE(advanceUntil([&] { return requestsTo(Endpoint::Stats) == 2; }, 10.0));
  // The server stores a request before the game has handled the answer, so the response lines are
  // waited for separately.
  ASSERT_TRUE(advanceUntil([&] { return log.countContaining("= Request responce: ") == 2; }, 5.0));
  auto queries = statsQueries();
  // The two reports may arrive in either order. Sorting puts "&amount" before "&score", as the
  // expected list has them.
  std::sort(queries.begin(), queries.end());
  const std::string id = "ad%20id%26score%3D9";
  EXPECT_EQ(queries, (std::vector<std::string>{"game_id=com.velquiz.game&gaid=" + id + "&amount=500&is_new_record=True",
                                               "game_id=com.velquiz.game&gaid=" + id + "&score=3&is_new_record=True"}));
  // The identifier-bearing address is logged with the identifier cut short.
  EXPECT_EQ(log.countContaining("RequestString = https://127.0.0.1:"), 2u);
  EXPECT_EQ(log.countContaining(id), 0u);
  EXPECT_EQ(log.countContaining("Analytics [relay-stats-sender]: = Request responce: "), 2u);
}

INSTANTIATE_TEST_SUITE_P(Orders, StatsGateTest,
                         testing::Values(GateOrder{"ConsentFirst", true}, GateOrder{"IdentifierFirst", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(StatsSenderTest, OutsideValuesAreEscapedSoTheyCannotAddParameters) {
  NetworkStatsSender& sender = loadSender({{"isIgnoreConsent", true}});
  frames(2);
  ASSERT_TRUE(GAIDGetter::isGaidSet());
  sender.setAppIdentifier("my app&gaid=x");
  sender.SubmitCustomStats({{"type", "fb login&is_new_record=False"}}, true);
  sender.setAppIdentifier("");
  // The score of 5 below goes out as score=15. The custom report before it carries no score, so it
  // shows nothing of the multiplier.
  sender.SetScoreMultiplier(3);
  sender.SubmitScore(5, false);
  ASSERT_TRUE(advanceUntil([&] { return requestsTo(Endpoint::Stats) == 2; }, 5.0));
  const std::string id = GAIDGetter::gaid();
  auto queries = statsQueries();
  std::sort(queries.begin(), queries.end());
  EXPECT_EQ(queries, (std::vector<std::string>{"game_id=com.velquiz.game&gaid=" + id + "&score=15&is_new_record=False",
                                               "game_id=my%20app%26gaid%3Dx&gaid=" + id +
                                                   "&type=fb%20login%26is_new_record%3DFalse&is_new_record=True"}));
  EXPECT_TRUE(log.contains("Analytics [relay-stats-sender]: Set custom identifier: my app&gaid=x"));
  EXPECT_TRUE(log.contains("Analytics [relay-stats-sender]: Set default identifier: com.velquiz.game"));
}

TEST_F(StatsSenderTest, ATimedMultiplierEndsAfterItsSecondsOnTheWallClock) {
  // Static, because a lambda turned into a plain function pointer cannot capture: it can still
  // read a static local, and the test can move the clock by assigning to it.
  static engine::DateTime now = engine::DateTime::FromYmdHms(2027, 1, 5, 12, 0, 0);
  engine::DateTime::setNowSource(+[] { return now; });
  NetworkStatsSender& sender = loadSender({{"isIgnoreConsent", true}});
  frames(2);
  sender.SetScoreMultiplier(2, 60);
  EXPECT_EQ(sender.GetScoreMultiplied(5), 10);
  // One second past the 60 the multiplier was given, so 5 counts as 5 again instead of 10.
  now = now.AddSeconds(61);
  EXPECT_EQ(sender.GetScoreMultiplied(5), 5);
  // The line shows the multiplier as it was before it ran out.
  EXPECT_TRUE(log.contains("Analytics [relay-stats-sender]: SCORE 5 MULT 2"));
  EXPECT_EQ(sender.GetScoreMultiplied(5), 5);
  // The time source is shared by the whole process, so later tests must not stay on this clock.
  // The checks above are not fatal, so this line is reached even when one fails.
  engine::DateTime::setNowSource(nullptr);
}

struct CooldownCase {
  const char* name;
  bool ignoreOnCooldown;
  // Expected score values in the order the server received them.
  std::vector<std::string> scores;
};

class StatsCooldownTest : public StatsSenderTest, public testing::WithParamInterface<CooldownCase> {};

// The 4 goes out at once, the 6 comes 5 s later inside the cooldown, and the 1 comes at 10.5 s,
// after it. When held back, the 6 is added to the next report, giving 4 and 7. When dropped, it is
// lost, giving 4 and 1.
TEST_P(StatsCooldownTest, AScoreInsideTheCooldownIsHeldBackOrDropped) {
  NetworkStatsSender& sender =
      loadSender({{"isIgnoreConsent", true}, {"_isIgnoreOnCooldown", GetParam().ignoreOnCooldown}});
  frames(2);
  sender.SubmitScoreCooldown(4, true);
  advance(5.0);
  sender.SubmitScoreCooldown(6, true);
  advance(5.5);
  sender.SubmitScoreCooldown(1, true);
  // With nothing held back, a forced report with an amount sends nothing.
  sender.SubmitScoreCooldown(0, true);
  sender.SubmitScoreAmountCooldownForced(100, true);
  ASSERT_TRUE(advanceUntil([&] { return requestsTo(Endpoint::Stats) == 2; }, 5.0));
  // One more second lets a surplus report arrive, which would then show up as a third score.
  advance(1.0);
  std::vector<std::string> scores;
  for (const auto& query : statsQueries()) {
    const auto at = query.find("&score=");
    ASSERT_NE(at, std::string::npos) << query;
    // Seven is the length of "&score=". If no further parameter followed, find would return npos
    // and substr would run to the end of the query.
    scores.push_back(query.substr(at + 7, query.find('&', at + 7) - at - 7));
  }
  EXPECT_EQ(scores, GetParam().scores);
}

INSTANTIATE_TEST_SUITE_P(Settings, StatsCooldownTest,
                         testing::Values(CooldownCase{"Held", false, {"4", "7"}},
                                         CooldownCase{"Dropped", true, {"4", "1"}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
