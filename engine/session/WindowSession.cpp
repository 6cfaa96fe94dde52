/*
 * Carries a window run's outside inputs into a session and plays them back without a window. While
 * a session records, the recorder passes the opening size and density, clock steps, window events
 * and size changes to Session. The replay asks Session for them by frame number: opened() comes
 * first, then frame() applies the events met between frames, steps the clock and ticks the world,
 * while pump() hands over the events and input of the frame in progress.
 */
#include "engine/session/WindowSession.h"

#include "engine/input/InputQueue.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/session/SessionFile.h"
#include "engine/time/Clock.h"
#include "engine/window/AppSignals.h"
#include "engine/window/SdlWindow.h"
#include "engine/window/WindowLoop.h"

namespace engine {
namespace {

// apply() matches recorded names against this list, so an event left out here would still be
// recorded but skipped on replay.
constexpr WindowEvent kWindowEvents[] = {WindowEvent::FocusGained, WindowEvent::FocusLost, WindowEvent::Minimized,
                                         WindowEvent::Restored, WindowEvent::Quit};

nlohmann::json sizeJson(ScreenSize size) { return {{"w", size.width}, {"h", size.height}}; }

}  // namespace

WindowRecorder::WindowRecorder(SdlWindow& window, SdlEventPump& pump, WindowLoop& loop)
    : pump_(pump), loop_(loop), size_(window.size()) {
  if (Session::mode() != Session::Mode::Record) return;
  auto opened = sizeJson(size_);
  opened["dpi"] = Screen::dpi();
  // Written before the observers are attached, so it precedes whatever they record.
  Session::windowEvent("open", false, std::move(opened));
  pump_.setObserver(this);
  loop_.setStepObserver([](long long micros) { Session::windowStep(micros); });
}

WindowRecorder::~WindowRecorder() {
  pump_.setObserver(nullptr);
  loop_.setStepObserver(nullptr);
}

void WindowRecorder::windowEvent(WindowEvent event, bool inFrame) { Session::windowEvent(ToString(event), inFrame); }

void WindowRecorder::pumped(ScreenSize size) {
  if (size == size_) return;
  size_ = size;
  Session::windowEvent("size", true, sizeJson(size));
}

WindowReplay::WindowReplay(World& world, StepClock& clock, SoftwareRenderer& renderer, InputQueue& input)
    : world_(world), clock_(clock), renderer_(renderer), input_(input), signals_(std::make_unique<AppSignals>(world)) {}

void WindowReplay::opened() { apply(Session::recordedWindowEvents(0, false)); }

void WindowReplay::pump() {
  const long long frame = world_.time().frameCount;
  apply(Session::recordedWindowEvents(frame, true));
  for (const auto& event : Session::recordedInputs(frame)) input_.push(event);
}

void WindowReplay::frame() {
  const long long done = world_.time().frameCount;
  apply(Session::recordedWindowEvents(done, false));
  // Steps are looked up by the frame they start: with 4 frames done, this asks for step 5. The
  // clock must move before tick(), or the world would read the previous frame's time.
  const auto step = Session::recordedStep(done + 1);
  if (!step) {
    // The recording ends here (its run ended, crashed or hit the size limit).
    world_.requestQuit();
    return;
  }
  clock_.step(*step);
  world_.tick();
}

void WindowReplay::apply(const std::vector<nlohmann::json>& events) {
  for (const auto& line : events) {
    const auto kind = TextOf(line, "k");
    if (kind == "open" || kind == "size") {
      // A missing or non-numeric member reads as 0 and fails here; checking before the casts keeps
      // them from narrowing.
      const auto width = IntegerOf(line, "w"), height = IntegerOf(line, "h");
      // A size no window has is left out rather than drawn.
      if (width > 0 && height > 0 && width <= 16384 && height <= 16384)
        renderer_.setSize({static_cast<int>(width), static_cast<int>(height)});
      if (kind == "open" && line.contains("dpi") && line["dpi"].is_number()) Screen::setDpi(line["dpi"].get<float>());
      continue;
    }
    for (const auto event : kWindowEvents)
      if (kind == ToString(event)) ApplyWindowEvent(event, *signals_, world_);
  }
}

}  // namespace engine
