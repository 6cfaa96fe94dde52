#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "engine/window/SdlEvents.h"

namespace engine {

class AppSignals;
class InputQueue;
class SdlWindow;
class SoftwareRenderer;
class StepClock;
class WindowLoop;
class World;

// A recorded window run's own inputs, besides what every session holds: the window's size and
// density as it opened, each clock step, each window event and resize. Does nothing unless a
// session records.
class WindowRecorder final : public WindowObserver {
 public:
  WindowRecorder(SdlWindow& window, SdlEventPump& pump, WindowLoop& loop);
  ~WindowRecorder() override;
  WindowRecorder(const WindowRecorder&) = delete;
  WindowRecorder& operator=(const WindowRecorder&) = delete;

  void windowEvent(WindowEvent event, bool inFrame) override;
  void pumped(ScreenSize size) override;

 private:
  SdlEventPump& pump_;
  WindowLoop& loop_;
  ScreenSize size_;
};

// A window session replayed without a window: each frame takes its recorded clock step, the
// frame's pump hands over the recorded window events and input events, and the events between
// two frames come between them. The frames end where the recorded steps do.
class WindowReplay {
 public:
  WindowReplay(World& world, StepClock& clock, SoftwareRenderer& renderer, InputQueue& input);
  // The window as it opened (size, density), before the scene loads.
  void opened();
  // The frame's pump (in the frame's input step).
  void pump();
  // What the window loop's frame does: the events met while waiting, then the frame.
  void frame();

 private:
  void apply(const std::vector<nlohmann::json>& events);

  World& world_;
  StepClock& clock_;
  SoftwareRenderer& renderer_;
  InputQueue& input_;
  std::unique_ptr<AppSignals> signals_;
};

}  // namespace engine
