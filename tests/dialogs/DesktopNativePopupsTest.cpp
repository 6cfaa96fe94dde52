/*
 * Drives the desktop popup package through a headless window with simulated taps and keys, and
 * checks both what it draws and which callbacks it runs. A test asks the package for an alert, a
 * rate request or a busy indicator, steps a frame so that the popup can be found and hit, and then
 * sends input. Callbacks, opened links and taps on the game screen append to one journal, so
 * comparing the whole journal also shows that nothing else ran, and in which order things
 * happened. The last test puts the game's queue on top of the same package.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/render/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "platform/nativepopups/DesktopNativePopups.h"
#include "platform/nativepopups/NativeDialog.h"
#include "platform/nativepopups/NativePopupsLayer.h"
#include "ui/UiFixture.h"

namespace {

using platform::nativepopups::AlertRequest;
using platform::nativepopups::DesktopNativePopups;
using platform::nativepopups::NativeDialog;
using platform::nativepopups::NativePopups;
using platform::nativepopups::NativePopupsLayer;
using platform::nativepopups::RateRequest;

// The desktop package in a headless window of 540 x 960, over a game screen whose whole
// area is one button.
class DesktopNativePopupsTest : public ui_testing::UiTest {
 protected:
  DesktopNativePopupsTest() {
    auto desktop = std::make_unique<DesktopNativePopups>();
    // The raw pointer is fetched before the move, because the local unique_ptr is empty
    // afterwards.
    popups = desktop.get();
    NativePopups::install(std::move(desktop));
    // Links land in the journal instead of a browser, so a test can see that the store was opened
    // and whether that came before the callback.
    engine::Application::setUrlOpener([this](const std::string& url) { journal.push_back("open " + url); });
    loadScene(R"({"objects":[)" +
              ui_testing::canvas("Game", 10, ui_testing::box("Play", 0, 0, 540, 960, R"({"type":"Button"})")) + "]}");
    // The button covers the whole screen, so a tap that gets past a popup leaves an entry here,
    // and an empty journal shows that the popup swallowed it.
    object("Game/Play").GetComponent<engine::Button>()->onClick.subscribe([this] { journal.push_back("game tapped"); });
    frames(1);
  }
  // The URL opener captures this fixture, so the application is reset here, before the journal it
  // writes to is destroyed.
  ~DesktopNativePopupsTest() override { engine::Application::reset(); }

  // The label is moved into the closure and outlives the call, but the fixture is captured by
  // pointer, so the callback may run only while the fixture lives.
  std::function<void()> note(std::string what) {
    return [this, what = std::move(what)] { journal.push_back(what); };
  }
  // Labels join title and button so that entries of several alerts can be told apart:
  // alert("Oops", {"Retry"}) journals "Oops:Retry" on a press and "Oops:dismissed" on a dismissal.
  AlertRequest alert(const std::string& title, std::vector<std::string> buttons) {
    AlertRequest request{title, "Something happened.", {}, note(title + ":dismissed")};
    for (auto& text : buttons) request.buttons.push_back({text, note(title + ":" + text)});
    return request;
  }
  // The path of an open popup's part, e.g. part(0, "Window/Buttons/Button1").
  std::string part(std::size_t popup, const std::string& path) {
    // at() throws when no popup has that index, so a wrong index ends the test instead of reading
    // past the list.
    return popups->openPopups().at(popup)->gameObject().path() + "/" + path;
  }
  std::string textOf(const std::string& path) { return engine::FindText(object(path))->text(); }
  void key(engine::KeyCode code) {
    ui->input().key(code);
    // The key takes effect in this frame, so callers can check the journal right after the call.
    frames(1);
  }
  // Buttons are numbered from 1 and the walk ends at the first missing number: with Button1 and
  // Button2 present it returns two labels. A gap in the numbering would hide the buttons behind
  // it.
  std::vector<std::string> buttonLabels(std::size_t popup) {
    std::vector<std::string> labels;
    for (int i = 1;; ++i) {
      auto* button = world().findByPath(part(popup, "Window/Buttons/Button" + std::to_string(i)));
      if (!button) return labels;
      labels.push_back(engine::FindText(*button)->text());
    }
  }

  DesktopNativePopups* popups = nullptr;
  std::vector<std::string> journal;
};

TEST_F(DesktopNativePopupsTest, AnAlertIsDrawnAboveTheGameWithItsTitleMessageAndButtonsInOrder) {
  popups->ShowAlert(alert("Oops", {"Retry", "Later", "Cancel"}));
  frames(1);
  ASSERT_EQ(popups->openPopups().size(), 1u);
  auto* layer = popups->layer()->gameObject().GetComponent<engine::Canvas>().get();
  EXPECT_GT(layer->sortingOrder(), 10);
  EXPECT_GT(layer->sortingOrder(), 32767) << "above the VPN gate's layer, whose warning must be answerable";
  EXPECT_EQ(textOf(part(0, "Window/Title")), "Oops");
  EXPECT_EQ(textOf(part(0, "Window/Message")), "Something happened.");
  EXPECT_EQ(buttonLabels(0), (std::vector<std::string>{"Retry", "Later", "Cancel"}));
  // Starting at -1 lets the first button pass at any x from 0 on. After that each x must be
  // strictly greater, so stacked or reversed buttons fail.
  float previousX = -1.0f;
  for (int i = 1; i <= 3; ++i) {
    auto point = ui->screenPointOf(object(part(0, "Window/Buttons/Button" + std::to_string(i))));
    ASSERT_TRUE(point);
    EXPECT_GT(point->x, previousX) << "button " << i << " lies right of the one before";
    previousX = point->x;
  }
}

TEST_F(DesktopNativePopupsTest, AButtonReportsItsOwnPressAndTheAlertIsGone) {
  popups->ShowAlert(alert("Oops", {"Retry", "Cancel"}));
  frames(1);
  // Tapping the second button exposes a mix-up with the first, which would journal "Oops:Retry".
  // The full comparison also rules out a dismissal reported on top of the press.
  tapOn(part(0, "Window/Buttons/Button2"));
  EXPECT_EQ(journal, (std::vector<std::string>{"Oops:Cancel"}));
  EXPECT_TRUE(popups->openPopups().empty());
  frames(1);
  tap(270, 900);
  EXPECT_EQ(journal.back(), "game tapped") << "the game takes touches again";
}

TEST_F(DesktopNativePopupsTest, ATapOutsideTheWindowDismissesAndDoesNotReachTheGame) {
  popups->ShowAlert(alert("Oops", {"Ok"}));
  frames(1);
  // This point lies outside the window but on the game's button, so a tap that went through would
  // add "game tapped".
  tap(270, 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"Oops:dismissed"}));
  EXPECT_TRUE(popups->openPopups().empty());
}

TEST_F(DesktopNativePopupsTest, ATapOnTheWindowBesideTheButtonsDoesNothing) {
  popups->ShowAlert(alert("Oops", {"Ok"}));
  frames(1);
  // The title is inside the window but is no button, so the tap must neither press nor dismiss.
  tapOn(part(0, "Window/Title"));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(popups->openPopups().size(), 1u);
}

TEST_F(DesktopNativePopupsTest, EscapeDismissesOnlyTheTopmostAlert) {
  popups->ShowAlert(alert("below", {"Ok"}));
  popups->ShowAlert(alert("above", {"Ok"}));
  frames(1);
  // One key press may close one popup. If both alerts reacted to it, "below:dismissed" would
  // already be in the journal.
  key(engine::KeyCode::Escape);
  EXPECT_EQ(journal, (std::vector<std::string>{"above:dismissed"}));
  ASSERT_EQ(popups->openPopups().size(), 1u);
  key(engine::KeyCode::Escape);
  EXPECT_EQ(journal, (std::vector<std::string>{"above:dismissed", "below:dismissed"}));
  // With nothing open the third Escape finds no popup, so the journal stays at two entries and no
  // dismissal is reported twice.
  key(engine::KeyCode::Escape);
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(DesktopNativePopupsTest, EnterPressesTheFirstButtonOfTheTopmostAlert) {
  popups->ShowAlert(alert("below", {"Ok"}));
  popups->ShowAlert(alert("above", {"Yes", "No"}));
  frames(1);
  // "above:No" would mean the wrong default button, "below:Ok" a key sent to the wrong alert. The
  // lower alert stays open.
  key(engine::KeyCode::Return);
  EXPECT_EQ(journal, (std::vector<std::string>{"above:Yes"}));
  EXPECT_EQ(popups->openPopups().size(), 1u);
}

TEST_F(DesktopNativePopupsTest, ExtraAndRepeatedButtonsAreDroppedWithAWarning) {
  // The repeated A does not use up a place: A, B and C fill the three, and D is the one over the
  // limit. Counting before removing repeats would have cut C as well.
  popups->ShowAlert(alert("Many", {"A", "B", "A", "C", "D"}));
  frames(1);
  EXPECT_EQ(buttonLabels(0), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "NativePopups: a second button \"A\" is dropped"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "NativePopups: at most 3 buttons; \"D\" is dropped"));
  // Dropping an entry must not shift labels against callbacks, so the third button has to run C's
  // own.
  tapOn(part(0, "Window/Buttons/Button3"));
  EXPECT_EQ(journal, (std::vector<std::string>{"Many:C"}));
}

TEST_F(DesktopNativePopupsTest, TheRateButtonOpensTheStorePageThenReports) {
  // The fields are filled by position: texts, the link twice, then the callbacks for rate, cancel,
  // later and dismissal. Neighbours share a type, so a changed field order would still compile and
  // swap them silently.
  RateRequest rate{"Rate Us!",
                   "Please rate us",
                   "Yes",
                   "No",
                   "Later",
                   "https://store.example/app",
                   "https://store.example/app",
                   note("rate"),
                   note("cancel"),
                   note("later"),
                   note("dismissed")};
  popups->ShowRate(rate);
  frames(1);
  EXPECT_TRUE(object(part(0, "Window/Stars")).activeSelf());
  EXPECT_EQ(buttonLabels(0), (std::vector<std::string>{"Yes", "No", "Later"}));
  tapOn(part(0, "Window/Buttons/Button1"));
  // The order counts: the link is opened before the rate callback runs.
  EXPECT_EQ(journal, (std::vector<std::string>{"open https://store.example/app", "rate"}));
  EXPECT_TRUE(log.contains("Open URL: https://store.example/app"));

  // The journal is emptied so that the second round shows only its own entries. The first popup is
  // closed by now, so the new one is again popup 0.
  journal.clear();
  popups->ShowRate(rate);
  frames(1);
  tapOn(part(0, "Window/Buttons/Button2"));
  EXPECT_EQ(journal, (std::vector<std::string>{"cancel"})) << "only the rate button opens the store";
}

TEST_F(DesktopNativePopupsTest, TheBusyIndicatorBlocksTouchesIgnoresKeysAndSpinsUntilHidden) {
  popups->ShowPreloader("Title", "Message");
  frames(1);
  ASSERT_NE(popups->preloader(), nullptr);
  const std::string root = popups->preloader()->gameObject().path();
  EXPECT_EQ(textOf(root + "/Window/Title"), "Title");
  EXPECT_EQ(textOf(root + "/Window/Message"), "Message");
  auto* ring = engine::RectTransformOf(object(root + "/Window/Spinner"));
  // The frames run by the keys below turn the ring, so a different angle afterwards shows that it
  // spins. The second sample must come before HidePreloader, while the ring still exists.
  const float before = ring->localEulerAngles().z;
  tap(270, 60);
  key(engine::KeyCode::Escape);
  key(engine::KeyCode::Return);
  EXPECT_TRUE(journal.empty());
  EXPECT_NE(popups->preloader(), nullptr);
  EXPECT_NE(ring->localEulerAngles().z, before);

  popups->HidePreloader();
  EXPECT_EQ(popups->preloader(), nullptr);
  frames(1);
  // The same point was blocked above, so the entry shows that the indicator, not the position,
  // kept the tap from the game.
  tap(270, 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"game tapped"}));
}

TEST_F(DesktopNativePopupsTest, WithoutItsTemplateAnAlertReportsADismissalSoNobodyWaits) {
  // Resources are now looked up in the test's data folder, which holds no popup template, so the
  // alert cannot be built. The root is a static setting and is put back before the checks.
  engine::Resources::setRoot(dataFolder.path());
  popups->ShowAlert(alert("Lost", {"Ok"}));
  engine::Resources::resetRoot();
  // No frame has run since ShowAlert, so the dismissal came from within the call. Without it a
  // queue waiting for an answer would stay blocked.
  EXPECT_EQ(journal, (std::vector<std::string>{"Lost:dismissed"}));
  EXPECT_TRUE(popups->openPopups().empty());
}

// The queue on top of the desktop popups, as the game uses them.
TEST_F(DesktopNativePopupsTest, TheQueueShowsTheNextDialogAfterEscapeClosedTheFirst) {
  auto* controller = Velquiz::MobileNativePopupsController::instance();
  controller->ShowMessage("", "Please check your internet connection and retry", "Ok", note("ok"), note("gone"));
  // Both requests come in the same frame. The queue passes on the first and holds this one back,
  // so one popup is open.
  controller->ShowDialog("Sure?", "Leave?", "Yes", "No", note("yes"), note("no"), note("dismissed"));
  frames(1);
  ASSERT_EQ(popups->openPopups().size(), 1u);
  EXPECT_EQ(textOf(part(0, "Window/Message")), "Please check your internet connection and retry");
  key(engine::KeyCode::Escape);
  EXPECT_EQ(journal, (std::vector<std::string>{"gone"}));
  // After 0.1 s the gap is still running. Another second brings the time since the close to 1.1 s,
  // past the gap, and the queue shows the waiting dialog without a new request.
  advance(0.1);
  EXPECT_TRUE(popups->openPopups().empty()) << "the quiet gap";
  advance(1.0);
  ASSERT_EQ(popups->openPopups().size(), 1u);
  EXPECT_EQ(buttonLabels(0), (std::vector<std::string>{"Yes", "No"}));
  tapOn(part(0, "Window/Buttons/Button1"));
  EXPECT_EQ(journal, (std::vector<std::string>{"gone", "yes"}));
}

}  // namespace
