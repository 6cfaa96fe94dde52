#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/input/InputQueue.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"

namespace engine {

class GameObject;
class World;

// Runs the UI of a world: at each frame's input step it delivers queued pointer and key
// input (pointers to the widgets, keys to Input); at the render step it lays out every canvas and hands the frame to
// the renderer. Create one per world, after the world and before the scene runs; it must not outlive the world or the
// renderer.
class UiRuntime {
 public:
  UiRuntime(World& world, Renderer& renderer);
  ~UiRuntime();
  UiRuntime(const UiRuntime&) = delete;
  UiRuntime& operator=(const UiRuntime&) = delete;

  World& world() const;
  Renderer& renderer() const;
  // Input for the next frame's input step (the window, scripts and tests queue here).
  InputQueue& input();
  // Runs first in each input step, before the queue is read (the window's event pump).
  void setEventPump(std::function<void()> pump);

  // Lays the scene out now and answers what a tap at a screen point (pixels, y down) would
  // hit: the topmost touch target, or null.
  GameObject* raycast(Vector2 screenPoint);
  // The object that would take a tap there (the pointer handler's object), or null.
  GameObject* tapTargetAt(Vector2 screenPoint);
  // The screen point at the centre of an object's rectangle, laid out now; nullopt when the
  // object is not active or not laid out.
  std::optional<Vector2> screenPointOf(const GameObject& object);

  // The current scene as a frame (laid out now), and drawn in software.
  DrawList buildFrame();
  std::optional<PixelImage> capture();
  bool saveScreenshot(const std::filesystem::path& path);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
