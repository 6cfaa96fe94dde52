#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

namespace AdNetworks {

// Work handed in from any thread and run on the main thread in the next frame step, in the
// order it was queued.
class AllInOneMainThreadDispatcher final : public engine::Component {
 public:
  // Safe from any thread.
  void Enqueue(engine::Routine routine);
  void Enqueue(std::function<void()> action);

  static bool Exists();
  // The registered instance; throws when the scene has none.
  static AllInOneMainThreadDispatcher& Instance();
  // Callbacks waiting for the next step (tests).
  static std::size_t pending();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::Routine ActionWrapper(std::function<void()> action);
  static std::mutex& lock();
  static std::deque<std::function<void()>>& _executionQueue();
  static inline engine::Ref<AllInOneMainThreadDispatcher> _instance;
};

}  // namespace AdNetworks
