/*
 * Forwards starts and stops of routines to the HelperMono singleton, after CheckHelperMono has
 * made sure that there is one. A delayed action is a small routine that waits and then calls it.
 * CoroutineExtended puts a second routine, Run, around the given one; object and wrapper share a
 * State, whose flag tells Start and Stop what is allowed.
 */
#include "game/foundation/Coroutines.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/foundation/HelperMono.h"

namespace Velquiz {

void Coroutines::CheckHelperMono() {
  if (HelperMono::instance()) return;
  // Only in the frame in which the host was destroyed: a fresh host under another name.
  auto object = engine::World::current().CreateGameObject("MonoHelper");
  object->AddComponent<HelperMono>();
}

void Coroutines::ActionDelayed(std::function<void()> action, float delay) {
  CheckHelperMono();
  HelperMono::instance()->StartCoroutine(Waiting(std::move(action), delay));
}

void Coroutines::ActionDelayed(std::function<void()> action) { ActionDelayed(std::move(action), 0.0f); }

engine::Coroutine Coroutines::StartCoroutine(engine::Routine routine) {
  CheckHelperMono();
  return HelperMono::instance()->StartCoroutine(std::move(routine));
}

void Coroutines::StopCoroutine(const engine::RoutineRef& routine) {
  CheckHelperMono();
  HelperMono::instance()->StopCoroutine(routine);
}

void Coroutines::StopCoroutine(const engine::Coroutine& coroutine) {
  CheckHelperMono();
  HelperMono::instance()->StopCoroutine(coroutine);
}

engine::GameObject* Coroutines::Helper() {
  CheckHelperMono();
  return &HelperMono::instance()->gameObject();
}

engine::Routine Coroutines::Waiting(std::function<void()> action, float delay) {
  // Even a zero delay waits for a frame, so the action does not run inside the call that scheduled
  // it.
  if (delay != 0.0f) {
    co_await engine::WaitForSeconds{delay};
  } else {
    co_await engine::NextFrame{};
  }
  action();
}

Coroutines::CoroutineExtended::CoroutineExtended(engine::Routine enumerator, bool isRun)
    : state_(std::make_shared<State>()) {
  // Taken before the move: Stop still needs the reference once Run has moved the routine out of
  // the state.
  state_->_enumeratorRef = enumerator.ref();
  state_->_enumerator = std::move(enumerator);
  if (isRun) Start();
}

void Coroutines::CoroutineExtended::Start() {
  if (state_->_isRunning) {
    engine::Log::log("Coroutine is running now! Can't start!");
    return;
  }
  Coroutines::StartCoroutine(Run(state_));
}

void Coroutines::CoroutineExtended::Stop() {
  if (!state_->_isRunning) {
    engine::Log::log("Coroutine is not running! Can't stop!");
    return;
  }
  Coroutines::StopCoroutine(state_->_enumeratorRef);
  // Cleared here because Run resets the flag only after its co_await returns.
  state_->_isRunning = false;
  engine::Log::log("Coroutine stopped!");
}

engine::Routine Coroutines::CoroutineExtended::Run(std::shared_ptr<State> state) {
  // The flag is set in this body, not in Start, so a second wrapper ends here instead of awaiting
  // a routine already moved out.
  if (state->_isRunning) co_return;
  state->_isRunning = true;
  // The wrapper owns the routine from here on; once stopped, it is spent.
  co_await std::move(state->_enumerator);
  state->_isRunning = false;
}

}  // namespace Velquiz
