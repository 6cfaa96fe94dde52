/*
 * Collects callbacks under a mutex and runs them from Update. Both Enqueue overloads end in one
 * shared queue: a plain action is first wrapped in a routine, and each routine is queued as a
 * callback that starts it on the enqueuing component. Awake registers the first component as the
 * instance and keeps its object across scene loads; one that wakes while another is registered
 * stays unregistered.
 */
#include "game/ads/AllInOneMainThreadDispatcher.h"

#include <memory>
#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::AllInOneMainThreadDispatcher, "AllInOneMainThreadDispatcher")

namespace AdNetworks {

std::mutex& AllInOneMainThreadDispatcher::lock() {
  static std::mutex mutex;
  return mutex;
}

std::deque<std::function<void()>>& AllInOneMainThreadDispatcher::_executionQueue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

void AllInOneMainThreadDispatcher::Enqueue(engine::Routine routine) {
  auto self = selfRef<AllInOneMainThreadDispatcher>();
  // The queue holds copyable callbacks; the routine, which moves only, rides in a shared box.
  auto box = std::make_shared<engine::Routine>(std::move(routine));
  std::lock_guard guard(lock());
  _executionQueue().push_back([self, box] {
    // If the component is gone by then, the routine is dropped unrun. Moving out of the box makes
    // the callback good for one run.
    if (auto* host = self.get()) host->StartCoroutine(std::move(*box));
  });
}

void AllInOneMainThreadDispatcher::Enqueue(std::function<void()> action) { Enqueue(ActionWrapper(std::move(action))); }

engine::Routine AllInOneMainThreadDispatcher::ActionWrapper(std::function<void()> action) {
  // An empty action is skipped, since calling it would throw.
  if (action) action();
  co_await engine::NextFrame{};
}

std::size_t AllInOneMainThreadDispatcher::pending() {
  std::lock_guard guard(lock());
  return _executionQueue().size();
}

void AllInOneMainThreadDispatcher::Update() {
  // The step runs what was queued when it began, oldest first; a callback that queues more
  // work (on this thread) or work queued by another thread meanwhile runs in a later step.
  std::deque<std::function<void()>> due;
  {
    std::lock_guard guard(lock());
    // Swapping under the lock lets the callbacks run without it; one that calls Enqueue takes the
    // same mutex and would deadlock if it were still held.
    due.swap(_executionQueue());
  }
  for (auto& callback : due) callback();
}

bool AllInOneMainThreadDispatcher::Exists() { return static_cast<bool>(_instance); }

AllInOneMainThreadDispatcher& AllInOneMainThreadDispatcher::Instance() {
  if (auto* live = _instance.get()) return *live;
  throw std::runtime_error(
      "AllInOneMainThreadDispatcher could not find the AllInOneMainThreadDispatcher object. Please ensure you have "
      "added the MainThreadExecutor Prefab to your scene.");
}

void AllInOneMainThreadDispatcher::Awake() {
  static bool teardownRegistered = false;
  if (!teardownRegistered) {
    teardownRegistered = true;
    // Queue and instance are static and outlive a world, so teardown empties both to keep old work
    // out of the next one.
    engine::World::addTeardownHook([] {
      _instance.reset();
      std::lock_guard guard(lock());
      _executionQueue().clear();
    });
  }
  if (!_instance) {
    _instance = selfRef<AllInOneMainThreadDispatcher>();
    gameObject().world().DontDestroyOnLoad(gameObject());
  }
}

void AllInOneMainThreadDispatcher::OnDestroy() {
  // The end of an unregistered duplicate must not unregister the live instance.
  if (_instance.get() == this) _instance.reset();
}

}  // namespace AdNetworks
