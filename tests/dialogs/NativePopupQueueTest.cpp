/*
 * Tests the game's popup queue against a package that only records requests, so no drawing or
 * input is involved. A test sends requests through the controller and answers the latest one with
 * press or dismiss, which is what lets the queue move on. Time passes by stepping frames, so the
 * pause between a close and the next popup can be measured. The callbacks write labels to a
 * journal, which shows what came back to the caller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "platform/nativepopups/NativePopups.h"
#include "support/HeadlessWorld.h"

namespace {

using platform::nativepopups::AlertRequest;
using platform::nativepopups::NativePopups;
using platform::nativepopups::RateRequest;
using Velquiz::MobileNativePopupsController;

// The package as the queue sees it: what was shown, when, and a way to answer the last one.
struct RecordingPopups final : NativePopups {
  struct Shown {
    double at;
    AlertRequest alert;
    // Left empty for an alert. texts, press and dismiss branch on it to tell the two kinds of
    // request apart.
    std::optional<RateRequest> rate;
    // Labels come in the order press counts them, so texts()[i] names the button that press(i)
    // runs. For a rate request 0 is rate, 1 is cancel and 2 is later.
    std::vector<std::string> texts() const {
      std::vector<std::string> out;
      if (rate) return {rate->rateText, rate->cancelText, rate->laterText};
      for (const auto& b : alert.buttons) out.push_back(b.text);
      return out;
    }
  };
  std::vector<Shown> shown;
  std::vector<std::string> preloader;

  void ShowAlert(AlertRequest alert) override { shown.push_back({engine::Time::timeAsDouble(), std::move(alert), {}}); }
  void ShowRate(RateRequest rate) override { shown.push_back({engine::Time::timeAsDouble(), {}, std::move(rate)}); }
  void ShowPreloader(std::string title, std::string message) override { preloader.push_back(title + "|" + message); }
  void HidePreloader() override { preloader.push_back("hidden"); }

  // Answers the latest popup, so one must have been shown before. For an alert at() checks the
  // index; for a rate request it must be 0 to 2.
  void press(std::size_t button) {
    auto& last = shown.back();
    if (last.rate) {
      const std::function<void()> presses[] = {last.rate->onRate, last.rate->onCancel, last.rate->onLater};
      presses[button]();
    } else {
      last.alert.buttons.at(button).onPress();
    }
  }
  void dismiss() {
    auto& last = shown.back();
    if (last.rate) {
      last.rate->onDismiss();
    } else {
      last.alert.onDismiss();
    }
  }
};

class NativePopupQueueTest : public testing_support::HeadlessWorldTest {
 protected:
  NativePopupQueueTest() {
    auto recording = std::make_unique<RecordingPopups>();
    popups = recording.get();
    // The recorder goes in before the scene loads, so it is in place when the prefab's controller
    // starts.
    NativePopups::install(std::move(recording));
    // EXPECT is used because gtest's fatal assertions cannot stand in a constructor.
    EXPECT_TRUE(world().LoadSceneFromJson(
        nlohmann::json::parse(R"({"objects": [{"prefab": "prefabs/dialogs/MobileNativePopupsController"}]})"),
        "Popups"));
    frames(1);
    controller = MobileNativePopupsController::instance();
  }

  std::function<void()> note(std::string what) {
    return [this, what = std::move(what)] { journal.push_back(what); };
  }
  void message(const std::string& title) {
    controller->ShowMessage(title, "text", "Ok", note(title + ":Ok"), note(title + ":dismissed"));
  }
  // Frames until the package has `count` popups, at most `limit` seconds; the time it took.
  double untilShown(std::size_t count, double limit = 3.0) {
    // Reaching the limit is no failure here, so callers check the count themselves. The result is
    // made of whole frames and can slightly exceed the exact wait; it is 0 when the count is
    // already reached.
    const double start = engine::Time::timeAsDouble();
    while (popups->shown.size() < count && engine::Time::timeAsDouble() - start < limit) frames(1);
    return engine::Time::timeAsDouble() - start;
  }

  RecordingPopups* popups = nullptr;
  MobileNativePopupsController* controller = nullptr;
  std::vector<std::string> journal;
};

TEST_F(NativePopupQueueTest, TwoRequestsInOneFrameShowOneAfterTheOtherWithTheQuietGap) {
  message("first");
  message("second");
  // No frame has run yet: the first request is shown within its own call, and the second has to
  // wait.
  ASSERT_EQ(popups->shown.size(), 1u);
  EXPECT_EQ(popups->shown[0].alert.title, "first");
  EXPECT_TRUE(MobileNativePopupsController::isShowingNow());

  advance(5);
  EXPECT_EQ(popups->shown.size(), 1u) << "an open popup is never timed out";
  popups->press(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:Ok"}));
  const double gap = untilShown(2);
  ASSERT_EQ(popups->shown.size(), 2u);
  EXPECT_EQ(popups->shown[1].alert.title, "second");
  // The gap is measured in frames, so 1e-4 allows for rounding below the delay and 0.05 for the
  // frame step above it.
  EXPECT_GE(gap, MobileNativePopupsController::TIME_DELAY - 1e-4);
  EXPECT_LE(gap, MobileNativePopupsController::TIME_DELAY + 0.05) << "about the quiet gap after the close";
}

TEST_F(NativePopupQueueTest, ARequestJustAfterACloseWaitsForTheGapAndThenShowsByItself) {
  message("first");
  popups->dismiss();
  advance(0.2);
  message("late");
  EXPECT_EQ(popups->shown.size(), 1u);
  EXPECT_EQ(controller->queued(), 1u);
  // The gap counts from the close, not from the request. 0.2 s of it had passed when "late"
  // arrived, so only the rest is measured here and 0.2 is added back below.
  const double waited = untilShown(2);
  ASSERT_EQ(popups->shown.size(), 2u);
  EXPECT_GE(waited + 0.2, MobileNativePopupsController::TIME_DELAY - 1e-4);
  EXPECT_EQ(controller->queued(), 0u);
}

TEST_F(NativePopupQueueTest, ARequestLongAfterTheLastCloseShowsAtOnce) {
  message("first");
  popups->press(0);
  advance(2);
  EXPECT_FALSE(MobileNativePopupsController::isShowingNow());
  // The gap is long over, so the popup must appear within the call: no frame runs before the count
  // is read.
  message("later");
  EXPECT_EQ(popups->shown.size(), 2u);
}

TEST_F(NativePopupQueueTest, EachButtonRunsOnlyItsOwnCallback) {
  struct Case {
    int action;  // button index, or -1 for a dismissal
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{0, {"yes"}}, Case{1, {"no"}}, Case{-1, {"dismissed"}}}) {
    journal.clear();
    controller->ShowDialog("Sure?", "text", "Yes", "No", note("yes"), note("no"), note("dismissed"));
    untilShown(popups->shown.size() + 1);
    EXPECT_EQ(popups->shown.back().texts(), (std::vector<std::string>{"Yes", "No"}));
    // The sign is tested before the cast, because -1 as a size_t would become a huge index.
    if (c.action < 0) {
      popups->dismiss();
    } else {
      popups->press(static_cast<std::size_t>(c.action));
    }
    EXPECT_EQ(journal, c.expected) << "action " << c.action;
    // The rounds share one queue, so this second lets the gap pass before the next dialog.
    advance(1);
  }
}

TEST_F(NativePopupQueueTest, CustomDialogsHandAllActionsToThePackageInOrder) {
  // Four actions pass through uncut: the limit of three buttons belongs to the desktop package,
  // not to the queue.
  const std::vector<MobileNativePopupsController::NativePopupAction> actions{
      {"A", note("A")}, {"B", nullptr}, {"C", note("C")}, {"D", note("D")}};
  controller->ShowCustom("Pick", "text", actions, note("dismissed"));
  ASSERT_EQ(popups->shown.size(), 1u);
  EXPECT_EQ(popups->shown[0].texts(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // B has a null callback, and calling an empty std::function would throw. The press must still
  // count as a close, or "next" would never be shown.
  popups->press(1);
  EXPECT_TRUE(journal.empty()) << "an empty action is skipped";
  message("next");
  untilShown(2);
  EXPECT_EQ(popups->shown.size(), 2u) << "and the queue still moves on";
}

TEST_F(NativePopupQueueTest, TheRateDialogCarriesTheStoreLinkAndItsThreeCallbacks) {
  controller->ShowRate("Rate Us!", "Please rate us", "Yes", "No", "Later", note("rate"), note("cancel"), note("later"));
  ASSERT_EQ(popups->shown.size(), 1u);
  ASSERT_TRUE(popups->shown[0].rate);
  EXPECT_EQ(popups->shown[0].rate->storeLink, "https://play.google.com/store/apps/details?id=com.velquiz.game");
  // The appId field carries the full store link as well, not the bare package name.
  EXPECT_EQ(popups->shown[0].rate->appId, popups->shown[0].rate->storeLink);
  EXPECT_EQ(popups->shown[0].texts(), (std::vector<std::string>{"Yes", "No", "Later"}));
  popups->press(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"later"}));
}

TEST_F(NativePopupQueueTest, DismissingTheRateDialogOnlyLogsAndTheNextPopupStillShows) {
  controller->ShowRate("Rate Us!", "Please rate us", "Yes", "No", "Later", note("rate"), note("cancel"), note("later"));
  message("next");
  // ShowRate was given no callback for a dismissal, so the log line is its only trace. The queue
  // must still take it as a close.
  popups->dismiss();
  EXPECT_TRUE(log.contains("rate us dialog dismissed!"));
  EXPECT_TRUE(journal.empty());
  untilShown(2);
  ASSERT_EQ(popups->shown.size(), 2u);
  EXPECT_EQ(popups->shown[1].alert.title, "next");
}

TEST_F(NativePopupQueueTest, TheGapStandsStillWhileGameTimeIsStopped) {
  message("first");
  message("second");
  popups->press(0);
  // Time stops right after the close. The 3 s below would outlast the gap, so an unchanged count
  // shows that the gap follows game time. The scale is restored before untilShown, which needs
  // moving time to see the next popup.
  engine::Time::setTimeScale(0.0f);
  advance(3);
  EXPECT_EQ(popups->shown.size(), 1u);
  engine::Time::setTimeScale(1.0f);
  untilShown(2);
  EXPECT_EQ(popups->shown.size(), 2u);
}

TEST_F(NativePopupQueueTest, ManyWaitingRequestsShowInArrivalOrder) {
  for (const char* title : {"a", "b", "c"}) message(title);
  std::vector<std::string> titles;
  // Each popup is answered before the next wait, since an open one blocks the rest. For n = 1 the
  // popup is already up and the wait is 0. The titles prove the order of showing, the journal the
  // order of answers.
  for (std::size_t n = 1; n <= 3; ++n) {
    untilShown(n);
    ASSERT_EQ(popups->shown.size(), n);
    titles.push_back(popups->shown.back().alert.title);
    popups->press(0);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Ok", "b:Ok", "c:Ok"}));
}

}  // namespace
