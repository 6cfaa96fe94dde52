/*
 * Checks how window and input events reach the game. The first group calls AppSignals directly and
 * compares the callbacks that a listening component receives with an expected order. The second
 * group sends SDL events through SdlEventPump, which passes window changes on as the same signals
 * and puts pointer and key events into an InputQueue. Both groups record callbacks in one journal
 * shared by the whole file, so it has to be cleared before a test's listener starts to write.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/app/AppPauseTracker.h"
#include "engine/input/InputQueue.h"
#include "engine/window/AppSignals.h"
#include "engine/window/SdlEvents.h"
#include "support/HeadlessWorld.h"

namespace {

// Global because the world creates the recorders itself through AddComponent; it outlives each
// world and each test.
std::vector<std::string> journal;

class SignalRecorder : public engine::Component {
 protected:
  void OnApplicationFocus(bool focus) override { journal.push_back(focus ? "focus" : "unfocus"); }
  void OnApplicationPause(bool paused) override { journal.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { journal.push_back("quit"); }
};

enum class Step { FocusLost, FocusGained, Minimized, Restored };

struct SignalCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class AppSignalsTest : public testing_support::HeadlessWorldTest, public ::testing::WithParamInterface<SignalCase> {
 protected:
  AppSignalsTest() {
    journal.clear();
    world().CreateGameObject("Listener")->AddComponent<SignalRecorder>();
    // One frame passes with the listener in place before a signal is sent. The comparisons are
    // exact, so a callback during that frame would fail them.
    frames(1);
  }
};

// Leaving gives unfocus before pause, and coming back gives resume before focus, even when the
// window system reports the steps in another order or leaves one out.
TEST_P(AppSignalsTest, WindowChangesReachComponentsInThePhoneOrder) {
  engine::AppSignals signals(world());
  for (Step step : GetParam().steps) {
    switch (step) {
      case Step::FocusLost: signals.focusChanged(false); break;
      case Step::FocusGained: signals.focusChanged(true); break;
      case Step::Minimized: signals.minimized(); break;
      case Step::Restored: signals.restored(); break;
    }
  }
  EXPECT_EQ(journal, GetParam().expected);
}

using S = Step;
// A minimized window counts as unfocused by itself, so Minimized alone gives unfocus and pause.
// Focus that returns while the window is still minimized is held back until Restored, which then
// gives resume and focus. If focus was lost while minimized, Restored gives resume alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AppSignalsTest,
    ::testing::Values(
        SignalCase{"ToTheBackgroundAndBack",
                   {S::FocusLost, S::Minimized, S::Restored, S::FocusGained},
                   {"unfocus", "pause", "resume", "focus"}},
        SignalCase{"MinimisedWithoutAFocusEvent", {S::Minimized, S::Restored}, {"unfocus", "pause", "resume", "focus"}},
        SignalCase{"FocusBackBeforeTheWindow",
                   {S::FocusLost, S::Minimized, S::FocusGained, S::Restored},
                   {"unfocus", "pause", "resume", "focus"}},
        SignalCase{
            "RestoredButFocusElsewhere", {S::Minimized, S::FocusLost, S::Restored}, {"unfocus", "pause", "resume"}},
        SignalCase{"AnotherWindowTakesFocus", {S::FocusLost, S::FocusGained}, {"unfocus", "focus"}},
        SignalCase{"RepeatsAreDroppedAndStartIsSilent",
                   {S::FocusGained, S::Restored, S::FocusLost, S::FocusLost, S::Minimized, S::Minimized},
                   {"unfocus", "pause"}}),
    [](const auto& param) { return std::string(param.param.name); });

// What holds the app belongs to its world: the next world (perhaps at the same address)
// starts focused and running, whatever the last one ended in.
TEST_F(AppSignalsTest, ANewWorldStartsRunningWhateverHeldTheLastOne) {
  engine::AppSignals(world()).minimized();
  // A second holder on top of the minimized window: neither is released before the world ends.
  engine::AppPauseTracker::of(world()).hold(engine::AppPauseTracker::Holder::Ad);
  restartWorld();
  // Whatever the last world recorded would otherwise stand before the new listener's entries.
  journal.clear();
  world().CreateGameObject("Listener")->AddComponent<SignalRecorder>();
  frames(1);
  engine::AppSignals signals(world());
  EXPECT_FALSE(signals.paused());
  EXPECT_TRUE(signals.hasFocus());
  signals.minimized();
  signals.restored();
  EXPECT_EQ(journal, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));
}

class SdlEventsTest : public testing_support::HeadlessWorldTest {
 protected:
  SdlEventsTest() {
    journal.clear();
    world().CreateGameObject("Listener")->AddComponent<SignalRecorder>();
    frames(1);
  }
  // The event is zeroed first, so fields that a test does not set have a known value.
  static SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
  }
  // Declared before pump because pump's initializer uses it: members are built in order of
  // declaration and destroyed in reverse.
  engine::InputQueue queue;
  // The fixed size of 540 by 960 is what turns a finger's 0..1 position into pixels.
  engine::SdlEventPump pump{world(), queue, [] { return engine::ScreenSize{540, 960}; }};
};

TEST_F(SdlEventsTest, WindowEventsBecomeAppSignalsAndClosingAsksToQuit) {
  for (Uint8 which :
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
    pump.handle(windowEvent(which));
  EXPECT_EQ(journal, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));
  // Being minimized and losing focus must not count as a request to quit; the close event alone
  // sets it.
  EXPECT_FALSE(world().quitRequested());
  pump.handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(world().quitRequested());
}

// The window shows a frame again, unchanged, when its contents were lost or resized.
TEST_F(SdlEventsTest, ExposedAndResizedWindowsAskToBeShownAgain) {
  int exposed = 0;
  pump.setExposedHandler([&] { ++exposed; });
  for (Uint8 which :
       {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MOVED})
    pump.handle(windowEvent(which));
  // The exposed and size-changed events count; gaining focus and moving do not.
  EXPECT_EQ(exposed, 2);
}

// Five events go in and three come out: the mouse copy of a touch and the repeated key press are
// dropped. The order of the rest is kept.
TEST_F(SdlEventsTest, MouseTouchAndKeysBecomeQueuedInput) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 200;
  pump.handle(down);
  SDL_Event fromTouch = down;
  fromTouch.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger: left out
  pump.handle(fromTouch);
  SDL_Event finger{};
  finger.type = SDL_FINGERUP;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  pump.handle(finger);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  pump.handle(key);
  key.key.repeat = 1;
  pump.handle(key);

  const auto events = queue.drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, engine::InputEvent::Type::PointerDown);
  EXPECT_EQ(events[0].position, (engine::Vector2{100, 200}));
  EXPECT_EQ(events[1].type, engine::InputEvent::Type::PointerUp);
  // 0.5 * 540 = 270 and 0.25 * 960 = 240, while the mouse position above passes through unscaled.
  EXPECT_EQ(events[1].position, (engine::Vector2{270, 240}));
  EXPECT_EQ(events[2].type, engine::InputEvent::Type::KeyDown);
  EXPECT_EQ(events[2].key, engine::KeyCode::Escape);
}

TEST_F(SdlEventsTest, KeyCodesTranslateAndParseByName) {
  EXPECT_EQ(engine::KeyFromSdl(SDLK_q), engine::KeyCode::Q);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_7), engine::KeyCode::Alpha7);
  // The back key of a phone arrives as Escape, and a key without a counterpart, such as Caps Lock
  // below, becomes None.
  EXPECT_EQ(engine::KeyFromSdl(SDLK_AC_BACK), engine::KeyCode::Escape);
  EXPECT_EQ(engine::KeyFromSdl(SDLK_CAPSLOCK), engine::KeyCode::None);
  // Walks the enum by number from 0 up to F12, so each value in that range needs a name that
  // parses back to the same key. A new key placed after F12 would not be covered.
  for (int k = 0; k <= static_cast<int>(engine::KeyCode::F12); ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    EXPECT_EQ(engine::ParseKeyCode(engine::ToString(key)), key);
  }
  // Names accepted besides those ToString gives; an unknown name yields no value, which is
  // different from KeyCode::None.
  EXPECT_EQ(engine::ParseKeyCode("back"), engine::KeyCode::Escape);
  EXPECT_EQ(engine::ParseKeyCode("enter"), engine::KeyCode::Return);
  EXPECT_EQ(engine::ParseKeyCode("3"), engine::KeyCode::Alpha3);
  EXPECT_EQ(engine::ParseKeyCode("Hyper"), std::nullopt);
}

}  // namespace
