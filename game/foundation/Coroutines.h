#pragma once

#include <functional>
#include <memory>

#include "engine/routines/Routine.h"

namespace engine {
class GameObject;
}

namespace Velquiz {

// The system's scheduling entry: delayed actions and routines run on one hidden, persistent
// host object, so they outlive whoever asked for them.
class Coroutines {
 public:
  // Runs `action` once, `delay` seconds of scaled game time from now; 0 means the next frame.
  static void ActionDelayed(std::function<void()> action, float delay);
  static void ActionDelayed(std::function<void()> action);
  static engine::Coroutine StartCoroutine(engine::Routine routine);
  static void StopCoroutine(const engine::RoutineRef& routine);
  static void StopCoroutine(const engine::Coroutine& coroutine);
  static engine::GameObject* Helper();

  // A routine started and stopped as one unit, which knows whether it is running.
  class CoroutineExtended {
   public:
    CoroutineExtended(engine::Routine enumerator, bool isRun);
    void Start();
    void Stop();
    bool isRunning() const { return state_->_isRunning; }

   private:
    struct State {
      engine::Routine _enumerator;  // moved into the running wrapper when started
      engine::RoutineRef _enumeratorRef;
      bool _isRunning = false;
    };
    static engine::Routine Run(std::shared_ptr<State> state);
    // Shared with the running wrapper, which may outlive this object.
    std::shared_ptr<State> state_;
  };

 private:
  static void CheckHelperMono();
  static engine::Routine Waiting(std::function<void()> action, float delay);
};

}  // namespace Velquiz
