/*
 * Records a run in an off-screen SDL window to a session file, replays that file through a world
 * without a window, and compares the two by a journal of what a component saw and by a screenshot
 * of the last frame. The probe appends to one global journal, so the test copies it after the
 * played run and clears it before the replay. Two further tests feed steps straight into the
 * session: one checks how they are grouped into lines, the other where a broken list of steps
 * ends. The session is process-wide, so each recording or replay is stopped before the next one
 * starts.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"
#include "engine/session/WindowSession.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiRuntime.h"
#include "engine/window/SdlEvents.h"
#include "engine/window/SdlWindow.h"
#include "engine/window/WindowLoop.h"
#include "support/Files.h"
#include "support/HeadlessWorld.h"
#include "support/Sanitizers.h"

namespace {

// What a component sees of the run, frame by frame: the clock step it was handed (exactly),
// the pointer and keys, and the app signals with their frame.
std::vector<std::string> journal;

std::string frameTag() {
  char text[96];
  // %a writes the step as a hexadecimal float, which loses no bits, so two journals match only if
  // their steps are bit for bit equal. A decimal format would round small differences away.
  std::snprintf(text, sizeof text, "frame %d dt %a", engine::Time::frameCount(),
                static_cast<double>(engine::Time::unscaledDeltaTime()));
  return text;
}

class Probe : public engine::Component {
 protected:
  // Adds one line for each update. The width comes last because the window test looks for it in
  // the final line after the resize.
  void Update() override {
    std::string line = frameTag();
    const auto mouse = engine::Input::mousePosition();
    line.append(" mouse ").append(std::to_string(mouse.x)).append(",").append(std::to_string(mouse.y));
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) line.append(" A down");
    line.append(" size ").append(std::to_string(engine::Screen::width()));
    journal.push_back(line);
  }
  // Signals get lines of their own in the same journal, so their order among the updates is
  // compared too: a blur replayed one frame late changes both its tag and its place.
  void OnApplicationFocus(bool focus) override { journal.push_back(frameTag().append(focus ? " focus" : " blur")); }
  void OnApplicationPause(bool paused) override { journal.push_back(frameTag().append(paused ? " pause" : " resume")); }
};

// The event makers and the window lookup are unused in sanitizer builds, where the test skips.
[[maybe_unused]] SDL_Event windowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

// Also makes motion events: SDL's button and motion structs keep x and y at the same offsets in
// the event union, so the coordinates arrive either way.
[[maybe_unused]] SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

[[maybe_unused]] SDL_Event key(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = SDLK_a;
  return e;
}

// The one window open (SDL numbers windows from 1).
[[maybe_unused]] SDL_Window* theWindow() {
  // The search goes on past 1 because a window opened after another one in the same process gets a
  // higher number.
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// A player's run in the off-screen window, recorded, and its replay without a window.
class WindowSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    journal.clear();
  }
  void TearDown() override {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("SDL_RENDER_DRIVER");
    // A failed ASSERT leaves the test body early with the session still recording or replaying;
    // stopping it here lets the next test start from Off.
    if (engine::Session::mode() != engine::Session::Mode::Off) engine::Session::stop(0);
  }

  testing_support::TempFolder folder;
};

TEST_F(WindowSessionTest, AWindowRunReplaysHeadlessWithItsStepsInputsAndSignalsInTheirFrames) {
#ifdef VELQUIZ_UNDER_ASAN
  GTEST_SKIP() << "the off-screen driver loads the system's EGL libraries, which keep memory until exit";
#else
  const auto path = folder.path() / "window.jsonl";
  std::vector<std::string> played;
  std::string playedShot;
  {
    std::string error;
    auto window = engine::SdlWindow::open("Velquiz", {540, 960}, error);
    if (!window) GTEST_SKIP() << "no off-screen video driver: " << error;
    auto writer = engine::SessionWriter::create(path, engine::session_file::kMaxBytes);
    ASSERT_TRUE(writer);
    // The header goes in before the session takes over the writer, so it is the first line of the
    // file. The replay below relies on that when it skips one line.
    writer->write({{"t", "session"}, {"v", engine::session_file::kWindowVersion}, {"kind", "window"}});
    engine::Session::record(std::move(*writer));
    auto clock = std::make_unique<engine::StepClock>();
    // The world takes ownership of the clock, so this reference is how the loop still reaches it.
    // It is valid only as long as the world lives.
    auto& steps = *clock;
    engine::World world(std::move(clock));
    engine::UiRuntime ui(world, *window);
    engine::SdlEventPump pump(world, ui.input(), [&window] { return window->size(); });
    // The pump needs the input of the UI and the UI needs the pump, so the UI is built first and
    // gets the pump afterwards through this callback.
    ui.setEventPump([&pump] { pump.pump(); });
    world.CreateGameObject("Probe")->AddComponent<Probe>();
    engine::WindowLoop loop(world, steps, *window, pump);
    engine::WindowRecorder recorder(*window, pump, loop);
    // The player's events, queued between frames; the loop takes each in its wait or its frame.
    const std::vector<std::vector<SDL_Event>> player = {
        {mouse(SDL_MOUSEBUTTONDOWN, 100, 200)},
        {mouse(SDL_MOUSEBUTTONUP, 101, 203), key(SDL_KEYDOWN)},
        {key(SDL_KEYUP), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
        {},
        {windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {mouse(SDL_MOUSEMOTION, 300, 400)},
    };
    // One list of events is queued ahead of each frame. The empty fourth list belongs to i == 3,
    // so the resize falls in a frame without pushed input, between the minimize and the restore.
    for (std::size_t i = 0; i < player.size(); ++i) {
      for (auto event : player[i]) SDL_PushEvent(&event);
      // The player drags the window's corner.
      if (i == 3) SDL_SetWindowSize(theWindow(), 600, 800);
      loop.frame();
    }
    // The quit travels through SDL's queue like the other events. The replay loop has the same
    // exit condition, so it too runs until its own world is asked to quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    while (!world.quitRequested()) loop.frame();
    ASSERT_TRUE(ui.saveScreenshot(folder.path() / "played.png"));
    engine::Session::stop(world.time().frameCount);
    played = journal;
  }
  // Guards against an empty comparison: a run that logged next to nothing, or never saw the new
  // width of 600, could otherwise match an equally poor replay.
  ASSERT_GT(played.size(), 6u);
  EXPECT_NE(played.back().find("size 600"), std::string::npos) << played.back();

  const auto read = engine::ReadSession(testing_support::readFile(path));
  ASSERT_TRUE(read.ok()) << read.errorLine << ": " << read.error;
  journal.clear();
  engine::Session::replay({read.lines.begin() + 1, read.lines.end()});
  {
    auto clock = std::make_unique<engine::StepClock>();
    auto& steps = *clock;
    engine::World world(std::move(clock));
    engine::SoftwareRenderer renderer;
    engine::UiRuntime ui(world, renderer);
    // The wiring mirrors the played run, with the replay in place of the window, the pump and the
    // loop: it drives the frames and is also what the UI pumps for events.
    engine::WindowReplay replay(world, steps, renderer, ui.input());
    replay.opened();
    ui.setEventPump([&replay] { replay.pump(); });
    world.CreateGameObject("Probe")->AddComponent<Probe>();
    while (!world.quitRequested()) replay.frame();
    ASSERT_TRUE(ui.saveScreenshot(folder.path() / "replayed.png"));
  }
  EXPECT_EQ(journal, played);
  // The message is evaluated only when the check fails, which means the list is not empty and
  // front() is valid.
  EXPECT_TRUE(engine::Session::divergences().empty()) << engine::Session::divergences().front();
  EXPECT_EQ(engine::Session::unplayed(), 0u);
  engine::Session::stop(0);
  // Compares the PNG files byte for byte, so a single differing pixel in the last frame fails the
  // test.
  EXPECT_EQ(testing_support::readFile(folder.path() / "replayed.png"),
            testing_support::readFile(folder.path() / "played.png"));
#endif
}

// A crash loses at most the steps of the last second (or 60 frames): a line is written once that
// many are kept, and before any other line.
TEST(WindowSessionStepsTest, StepsGoToTheFileASecondOrSixtyFramesALineAndBeforeOtherLines) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "s.jsonl";
  auto writer = engine::SessionWriter::create(path, engine::session_file::kMaxBytes);
  ASSERT_TRUE(writer);
  writer->write({{"t", "session"}, {"v", engine::session_file::kWindowVersion}});
  engine::Session::record(std::move(*writer));
  // Two idle steps make 0.8 s, the third brings 1.2 s and closes the first line with frames 1 to
  // 3.
  for (int i = 0; i < 3; ++i) engine::Session::windowStep(400'000);  // idle frames: 1.2 s
  // Sixty of these steps make 1,000,020 microseconds and fill the second line, frames 4 to 63. The
  // 61st is frame 64 and stays kept, together with the 20,000 step of frame 65.
  for (int i = 0; i < 61; ++i) engine::Session::windowStep(16'667);
  engine::Session::windowStep(20'000);
  // The event forces the two kept steps out first, which gives the line {64, 2} and leaves the
  // event's own line as the last one of the file.
  engine::Session::windowEvent("blur", false);
  engine::Session::stop(65);
  const auto read = engine::ReadSession(testing_support::readFile(path));
  ASSERT_TRUE(read.ok()) << read.error;
  std::vector<std::pair<long long, std::size_t>> lines;  // first frame, steps
  for (const auto& line : read.lines)
    if (line["t"] == "steps") lines.emplace_back(line["f"].get<long long>(), line["d"].size());
  EXPECT_EQ(lines, (std::vector<std::pair<long long, std::size_t>>{{1, 3}, {4, 60}, {64, 2}}));
  EXPECT_EQ(read.lines.back()["t"], "win");
}

// The replay's frames end where the recorded steps stop running on from frame 1 in whole,
// non-negative microseconds, and it says so.
TEST(WindowSessionStepsTest, RecordedStepsEndWhereTheyBreakOff) {
  using nlohmann::json;
  struct Case {
    const char* what;
    std::vector<json> lines;
    // How many frames can be played from the start before the lines break off.
    long long steps;
  };
  // "f" is the frame of the first step in the line and "d" holds one step for each frame from
  // there on.
  const auto steps = [](long long first, json d) { return json{{"t", "steps"}, {"f", first}, {"d", std::move(d)}}; };
  // In the gap case the first line covers frame 1 only, so the next would have to start at 2. In
  // the negative case the 7 is not used either, although it is valid: nothing after a break
  // counts.
  const Case cases[] = {
      {"two lines", {steps(1, {10, 20}), steps(3, {30})}, 3},
      {"a gap", {steps(1, {10}), steps(3, {30})}, 1},
      {"a negative step", {steps(1, {10, -5, 7})}, 1},
      {"a fraction", {steps(1, {10, 1.5})}, 1},
      {"not a list", {steps(1, "10")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Session::replay(c.lines);
    for (long long frame = 1; frame <= c.steps; ++frame) EXPECT_TRUE(engine::Session::recordedStep(frame));
    EXPECT_FALSE(engine::Session::recordedStep(c.steps + 1));
    // Only the intact case has 3 steps. Asking it for a fourth is a plain end and reports nothing,
    // while each broken case reports one divergence.
    EXPECT_EQ(engine::Session::divergences().size(), c.steps == 3 ? 0u : 1u);
    engine::Session::stop(0);
  }
}

}  // namespace
