/*
 * Follows the "rate us" flow from trigger to answer: first a question whether the player likes the
 * game, then, after a yes, a request to rate it. An ask needs an open time gate, enough counted
 * events, a passed percentage check and a player who has neither refused nor rated. The fixture
 * replaces the native dialogs and the stats logger with recorders; tests call OpinionDialogShow,
 * move the clock and answer by invoking the callbacks of the recorded requests. Refusals and the
 * percentage draw live in the preferences and so carry over a restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engagement/EngagementWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/engagement/RateUsPopupController.h"
#include "game/links/EngagementLinks.h"
#include "platform/nativepopups/NativePopups.h"

namespace {

using platform::nativepopups::AlertRequest;
using platform::nativepopups::NativePopups;
using platform::nativepopups::RateRequest;
using Velquiz::RateUsPopupController;

// What reached the player: each dialog's texts and a way to answer the one on screen.
struct DialogRecorder final : NativePopups {
  std::vector<AlertRequest> alerts;
  std::vector<RateRequest> rates;
  std::vector<std::string> order;  // "opinion" or "rate"

  // Stores the request without answering it, so the dialog counts as open until the test calls one
  // of its callbacks.
  void ShowAlert(AlertRequest alert) override {
    alerts.push_back(std::move(alert));
    order.push_back("opinion");
  }
  void ShowRate(RateRequest rate) override {
    rates.push_back(std::move(rate));
    order.push_back("rate");
  }
  void ShowPreloader(std::string, std::string) override {}
  void HidePreloader() override {}
};

struct EventRecorder final : Velquiz::ICustomStatsLogger {
  std::vector<std::string> names;
  void SubmitCustomStats(const std::map<std::string, std::string>& stats, std::string_view name) override {
    // These events consist of a name alone; parameters sent along with one would fail the test.
    EXPECT_TRUE(stats.empty());
    names.emplace_back(name);
  }
};

class RateUsPopupTest : public engagement_test::EngagementWorld {
 protected:
  void start(const nlohmann::json& remote, const nlohmann::json& fields = nlohmann::json::object()) {
    auto recorder = std::make_unique<DialogRecorder>();
    // The raw pointer is taken before ownership moves to NativePopups. It is good until another
    // implementation is installed, and each start() installs a new recorder with empty lists.
    dialogs = recorder.get();
    NativePopups::install(std::move(recorder));
    remoteValues(remote);
    loadWith({{{"prefab", "prefabs/dialogs/MobileNativePopupsController"}},
              object("RateUsPopupController", "RateUsPopupController", fields)});
    rate = RateUsPopupController::instance();
  }
  // Answers the dialog on screen, then lets the popup queue move on.
  void pressOpinion(std::size_t button) {
    // at() throws if the dialog has no such button. In the opinion dialog, 0 is No and 1 is Yes.
    dialogs->alerts.back().buttons.at(button).onPress();
    advance(0.5);
  }
  // Returns -1 for a missing key, which keeps it apart from a stored 0.
  int stored(std::string_view key) { return engine::PreferenceStore::instance().getInt(key, -1); }

  DialogRecorder* dialogs = nullptr;
  RateUsPopupController* rate = nullptr;
  EventRecorder events;
  // Must stay below `events`, so that the link is released before the recorder is destroyed.
  engine::Slot<Velquiz::ICustomStatsLogger>::Installation eventsLink = Velquiz::EngagementLinks::logger.install(events);
};

TEST_F(RateUsPopupTest, TheStartTriggerFindsTheTimeGateClosedWithTheDefaultDelay) {
  start({}, {{"_isTriggerOnStart", true}});
  advance(3);
  EXPECT_TRUE(dialogs->order.empty());
  // The trigger counts as used although the gate turned the ask away, and its event has been
  // counted, as the log line below shows.
  EXPECT_TRUE(RateUsPopupController::isTriggeredOnStart());
  EXPECT_TRUE(log.contains("### [RateUsPopup]: you got 1 wins"));
  EXPECT_EQ(log.countContaining("### [RateUsPopup]: Dialog not ready. Time: False | "), 1u);
}

TEST_F(RateUsPopupTest, WithNoDelayTheStartTriggerAsksAfterTwoSeconds) {
  start({{"rate_dialog_delay", "0"}}, {{"_isTriggerOnStart", true}});
  // 1.5 s and then 1 s more put the two checks on either side of the trigger's two seconds.
  advance(1.5);
  EXPECT_TRUE(dialogs->order.empty());
  advance(1);
  ASSERT_EQ(dialogs->order, (std::vector<std::string>{"opinion"}));
  const AlertRequest& opinion = dialogs->alerts[0];
  EXPECT_EQ(opinion.title, "");
  EXPECT_EQ(opinion.message, "Do you like the game?");
  ASSERT_EQ(opinion.buttons.size(), 2u);
  EXPECT_EQ(opinion.buttons[0].text, "No");
  EXPECT_EQ(opinion.buttons[1].text, "Yes");
  EXPECT_EQ(events.names, (std::vector<std::string>{"ask_opinion_dialog_show"}));
  // Showing the opinion dialog sets the count of events back to zero.
  EXPECT_EQ(rate->eventsCounter(), 0);
}

TEST_F(RateUsPopupTest, TheTimeGateOpensAfterTheRemoteDelayFromStart) {
  start({{"rate_dialog_delay", "60"}});
  EXPECT_EQ(log.countContaining("### [RateUsPopup]: Set NextTimeShow 2027-03-01T09:01:00"), 1u);
  // The first argument says whether this call counts as an event, the second is the wait in
  // seconds before the dialog appears.
  rate->OpinionDialogShow(true, 0);
  EXPECT_TRUE(dialogs->order.empty());
  advance(60);
  rate->OpinionDialogShow(false, 2);
  EXPECT_TRUE(dialogs->order.empty()) << "the ask waits its delay of game time";
  advance(2.1);
  EXPECT_EQ(dialogs->order.size(), 1u);
}

TEST_F(RateUsPopupTest, RequiredEventsAreCountedBeforeAnAsk) {
  start({{"rate_dialog_delay", "0"}, {"rate_dialog_matches_required", "3"}});
  // A delay of 0 puts the gate at the moment of the start; this small step moves the clock past
  // it.
  advance(0.1);
  rate->OpinionDialogShow(true, 0);
  rate->OpinionDialogShow(true, 0);
  // Two events of the required three: both calls are counted but neither asks.
  EXPECT_TRUE(dialogs->order.empty());
  rate->OpinionDialogShow(true, 0);
  EXPECT_EQ(dialogs->order.size(), 1u);
  EXPECT_TRUE(log.contains("### [RateUsPopup]: Dialog ready! (3/3"));
}

TEST_F(RateUsPopupTest, ThePercentageDrawIsMadeOnceOutsideDebugAndGatesTheAsk) {
  struct Case {
    const char* percentage;
    bool asked;
  };
  // Seed 12345 draws a value inside 1..99, so 0 never passes and 100 always does.
  for (const Case c : {Case{"0", false}, Case{"100", true}}) {
    SCOPED_TRACE(c.percentage);
    // The draw is kept in the preferences, so without this the second case would reuse the number
    // of the first.
    engine::PreferenceStore::instance().deleteKey("RATE_US_PERCENT");
    start({{"rate_dialog_delay", "0"}, {"rate_dialog_show_percentage", c.percentage}}, {{"_isDebug", false}});
    advance(0.1);
    // Passing false adds no event, so the percentage is what separates the two cases.
    rate->OpinionDialogShow(false, 0);
    const int draw = stored("RATE_US_PERCENT");
    EXPECT_GE(draw, 1);
    EXPECT_LE(draw, 99);
    EXPECT_TRUE(log.contains("### [RateUsPopup]: User RateUs percent is " + std::to_string(draw)));
    EXPECT_EQ(dialogs->order.size(), c.asked ? 1u : 0u);
    // A second call must find the stored number and leave it alone, or the player would get a new
    // chance with every ask.
    rate->OpinionDialogShow(false, 0);
    EXPECT_EQ(stored("RATE_US_PERCENT"), draw) << "drawn once";
    restart();
  }
}

TEST_F(RateUsPopupTest, InDebugModeNothingIsDrawnAndTheGatePassesAtZero) {
  // The fixture leaves _isDebug at its default, which is debug mode. The remote percentage is 0
  // here, a value that blocks the ask outside debug mode.
  start({{"rate_dialog_delay", "0"}});
  advance(0.1);
  rate->OpinionDialogShow(false, 0);
  EXPECT_EQ(dialogs->order.size(), 1u);
  EXPECT_FALSE(engine::PreferenceStore::instance().hasKey("RATE_US_PERCENT"));
  EXPECT_TRUE(log.contains("### [RateUsPopup]: firebase percent is 0"));
}

TEST_F(RateUsPopupTest, SayingNoInEitherDialogIsRememberedAcrossRuns) {
  for (const bool inRateDialog : {false, true}) {
    SCOPED_TRACE(inRateDialog ? "rate dialog" : "opinion dialog");
    // The first pass ends with a stored refusal, which would keep the second from getting a dialog
    // at all.
    engine::PreferenceStore::instance().deleteKey("USER_SAY_NO");
    start({{"rate_dialog_delay", "0"}});
    advance(0.1);
    rate->OpinionDialogShow(true, 0);
    // Showing the dialog has already read the key, and that first read stores the 0.
    EXPECT_EQ(stored("USER_SAY_NO"), 0) << "written as 0 when first read";
    if (inRateDialog) {
      pressOpinion(1);
      ASSERT_EQ(dialogs->rates.size(), 1u);
      dialogs->rates[0].onCancel();
      EXPECT_EQ(events.names.back(), "rate_dialog_no_press");
    } else {
      pressOpinion(0);
      EXPECT_EQ(events.names.back(), "ask_opinion_dialog_No_press");
    }
    EXPECT_EQ(stored("USER_SAY_NO"), 1);
    restart();
    start({{"rate_dialog_delay", "0"}});
    advance(0.1);
    // The gate is open and five events are counted, so the remembered refusal is what keeps the
    // dialogs away.
    for (int i = 0; i < 5; ++i) rate->OpinionDialogShow(true, 0);
    EXPECT_TRUE(dialogs->order.empty());
    restart();
    // The event recorder belongs to the fixture and is not replaced by start(), so its names are
    // cleared by hand between passes.
    events.names.clear();
  }
}

TEST_F(RateUsPopupTest, RatingOpensTheRateDialogAndIsRemembered) {
  start({{"rate_dialog_delay", "0"}});
  advance(0.1);
  rate->OpinionDialogShow(true, 0);
  // Yes does not open the rate dialog at once; it comes while pressOpinion() advances the clock.
  pressOpinion(1);
  ASSERT_EQ(dialogs->order, (std::vector<std::string>{"opinion", "rate"}));
  const RateRequest& request = dialogs->rates[0];
  EXPECT_EQ(request.title, "Rate Us!");
  EXPECT_EQ(request.message, "Please rate the game on its store page");
  EXPECT_EQ(request.rateText, "Yes");
  EXPECT_EQ(request.cancelText, "No");
  EXPECT_EQ(request.laterText, "Later");
  EXPECT_EQ(request.storeLink, "https://play.google.com/store/apps/details?id=com.velquiz.game");
  request.onRate();
  advance(0.5);
  EXPECT_TRUE(rate->isAlreadyRated());
  EXPECT_EQ(events.names, (std::vector<std::string>{"ask_opinion_dialog_show", "ask_opinion_dialog_yes_press",
                                                    "rate_dialog_show", "rate_dialog_yes_press"}));
  // Delay and events would allow an ask here, so the stored rating is what stops it.
  rate->OpinionDialogShow(true, 0);
  EXPECT_EQ(dialogs->order.size(), 2u) << "never asked again";
}

TEST_F(RateUsPopupTest, LaterWaitsAFullDelayFromThatMomentWithTheCountFromZero) {
  start({{"rate_dialog_delay", "30"}, {"rate_dialog_matches_required", "1"}});
  advance(31);
  rate->OpinionDialogShow(true, 0);
  pressOpinion(1);
  advance(10);
  // Pressed 41.5 s after the start: 31, then 0.5 inside pressOpinion(), then 10. The gate
  // therefore moves to 71.5 s.
  dialogs->rates.at(0).onLater();
  advance(0.5);
  EXPECT_TRUE(log.contains("### [RateUsPopup]: LATER_CHOISE"));
  EXPECT_EQ(events.names.back(), "rate_dialog_later_press");
  EXPECT_EQ(rate->eventsCounter(), 0);
  // This reaches 71 s, half a second too early. A delay counted from when the dialog was shown, at
  // about 31 s, would have ended at about 61 s and let this ask through.
  advance(29);
  rate->OpinionDialogShow(true, 0);
  EXPECT_EQ(dialogs->order.size(), 2u) << "the delay counts from the press";
  advance(1.5);
  // Now 72.5 s. This call adds no event, so the required one is the event counted while the gate
  // was still closed.
  rate->OpinionDialogShow(false, 0);
  EXPECT_EQ(dialogs->order.size(), 3u) << "open again, with the one event counted since";
}

TEST_F(RateUsPopupTest, ADismissedOpinionLeavesThePlayerUndecided) {
  start({{"rate_dialog_delay", "0"}});
  advance(0.1);
  rate->OpinionDialogShow(true, 0);
  // Closing the dialog without choosing goes through onDismiss, not through one of the buttons.
  dialogs->alerts.back().onDismiss();
  advance(0.5);
  EXPECT_TRUE(log.contains("### [RateUsPopup]: DISMISS"));
  EXPECT_FALSE(rate->isAlreadyRated());
  // Neither a rating nor a refusal is stored, so the ask below can go through again.
  EXPECT_EQ(stored("USER_SAY_NO"), 0);
  advance(0.1);
  rate->OpinionDialogShow(true, 0);
  EXPECT_EQ(dialogs->order.size(), 2u);
}

}  // namespace
