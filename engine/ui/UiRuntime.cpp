/*
 * Connects a world's frame phases to input delivery and drawing through a shared State. The input
 * hook pumps and drains the queue, sending keys to Input and pointers to the event system; the
 * render hook lays out the scene and presents it. Queries such as raycast and buildFrame lay out
 * first, so they answer for the scene as it is at the call. All of these paths rebuild the same
 * frame and FrameBuilder.
 */
#include "engine/ui/UiRuntime.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FrameBuilder.h"

namespace engine {

struct UiRuntime::State {
  // The event system is built from frames, so frames must stay declared before events: members are
  // constructed in declaration order and destroyed in reverse.
  State(World& w, Renderer& r) : world(w), renderer(r), events(frames) {}

  World& world;
  Renderer& renderer;
  InputQueue queue;
  std::function<void()> pump;
  FrameBuilder frames;
  EventSystem events;
  DrawList frame;
  std::unique_ptr<SoftwareRasterizer> rasterizer;  // for renderers that cannot draw themselves

  void layout() { frames.build(world, renderer.size(), frame); }

  void inputStep() {
    Input::beginFrame();
    // The pump comes before the empty check, so events it queues are handled in this same step.
    if (pump) pump();
    if (queue.empty()) return;
    // The loop walks a local batch, so input queued by a handler waits for a later drain.
    auto pending = queue.drain();
    bool laidOut = false;
    for (const auto& e : pending) {
      switch (e.type) {
        case InputEvent::Type::KeyDown: Input::keyDown(e.key); break;
        case InputEvent::Type::KeyUp: Input::keyUp(e.key); break;
        default:
          // Touches hit what the scene looks like now, which may differ from the last frame
          // drawn (objects made or moved between frames).
          if (!laidOut) layout();
          // One layout serves the whole batch: three pointer events cost one build, and a step
          // with only keys costs none.
          laidOut = true;
          Input::setMousePosition(e.position);
          if (e.type == InputEvent::Type::PointerDown) events.pointerDown(e.position, e.pointerId);
          if (e.type == InputEvent::Type::PointerUp) events.pointerUp(e.position, e.pointerId);
          if (e.type == InputEvent::Type::PointerMove) events.pointerMove(e.position, e.pointerId);
          break;
      }
    }
  }

  void renderStep() {
    layout();
    renderer.present(frame);
  }
};

UiRuntime::UiRuntime(World& world, Renderer& renderer) : state_(std::make_shared<State>(world, renderer)) {
  // The hooks stay with the world; they do nothing once this runtime is gone.
  std::weak_ptr<State> weak = state_;
  // The locked pointer keeps State alive until the hook returns, even if the runtime is destroyed
  // during the step.
  world.addFrameHook(FramePhase::Input, [weak] {
    if (auto s = weak.lock()) s->inputStep();
  });
  world.addFrameHook(FramePhase::Render, [weak] {
    if (auto s = weak.lock()) s->renderStep();
  });
  // Input is shared by all runtimes, so its reset is hooked up once per process and not once per
  // runtime.
  static const bool teardownRegistered = [] {
    World::addTeardownHook([] { Input::reset(); });
    return true;
  }();
  (void)teardownRegistered;
}

UiRuntime::~UiRuntime() = default;

World& UiRuntime::world() const { return state_->world; }
Renderer& UiRuntime::renderer() const { return state_->renderer; }
InputQueue& UiRuntime::input() { return state_->queue; }
void UiRuntime::setEventPump(std::function<void()> pump) { state_->pump = std::move(pump); }

GameObject* UiRuntime::raycast(Vector2 screenPoint) {
  state_->layout();
  return state_->frames.raycast(screenPoint);
}

GameObject* UiRuntime::tapTargetAt(Vector2 screenPoint) {
  state_->layout();
  // Unlike raycast, this asks the event system which component would handle the tap, so the answer
  // can differ from the object that was hit.
  Component* handler = state_->events.handlerAt(screenPoint);
  return handler ? &handler->gameObject() : nullptr;
}

std::optional<Vector2> UiRuntime::screenPointOf(const GameObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  state_->layout();
  auto geometry = state_->frames.geometryOf(object);
  if (!geometry) return std::nullopt;
  return geometry->toScreen.apply(geometry->rect.center());
}

DrawList UiRuntime::buildFrame() {
  state_->layout();
  return state_->frame;
}

std::optional<PixelImage> UiRuntime::capture() {
  const DrawList frame = buildFrame();
  // The renderer gets the first try. The software rasterizer is made only when that yields
  // nothing, then kept for later captures.
  if (auto pixels = state_->renderer.rasterize(frame)) return pixels;
  if (!state_->rasterizer) state_->rasterizer = std::make_unique<SoftwareRasterizer>();
  return state_->rasterizer->draw(frame);
}

bool UiRuntime::saveScreenshot(const std::filesystem::path& path) {
  auto image = capture();
  if (!image) return false;
  return image->savePng(path);
}

}  // namespace engine
