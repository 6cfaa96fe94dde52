/*
 * Starts the dependency check and carries its result from the SDK's thread to the main thread
 * through atomic flags in Shared. CheckRoutine launches the first check, then polls once per
 * frame: a retry request schedules another check, a success ends the loop and raises the
 * main-thread event. The check's continuation captures the shared_ptr, not the component, so it
 * can finish after the component is destroyed.
 */
#include "game/services/FirebaseInitializer.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/Coroutines.h"
#include "platform/firebase/Backend.h"

namespace Velquiz {

using platform::firebase::DependencyStatus;

struct FirebaseInitializer::Shared {
  std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};
  std::atomic<bool> _isFirebaseInitialized{false};
  // Set on the SDK's thread after a failed check; the main thread schedules the retry.
  std::atomic<bool> retryRequested{false};
  engine::Event<> onFirebaseInitialized;
  engine::Event<> onFirebaseInitializedFirebaseThread;
};

FirebaseInitializer::FirebaseInitializer() : shared_(std::make_shared<Shared>()) {}

DependencyStatus FirebaseInitializer::dependencyStatus() const { return shared_->dependencyStatus.load(); }

bool FirebaseInitializer::isFirebaseInitialized() const { return shared_->_isFirebaseInitialized.load(); }

engine::Event<>& FirebaseInitializer::onFirebaseInitialized() { return shared_->onFirebaseInitialized; }

engine::Event<>& FirebaseInitializer::onFirebaseInitializedFirebaseThread() {
  return shared_->onFirebaseInitializedFirebaseThread;
}

void FirebaseInitializer::Start() { StartCoroutine(CheckRoutine(shared_)); }

engine::Routine FirebaseInitializer::CheckRoutine(std::shared_ptr<Shared> shared) {
  // FirebaseRemoteConfigController subscribes to the SDK-thread event in its Start without reading
  // the current state, so the event must not come before that; these two frames let Start methods
  // of the same scene run first.
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  CheckDependencies(shared);
  // Polled from the next frame on, however fast the SDK's thread answers.
  for (;;) {
    co_await engine::NextFrame{};
    if (shared->_isFirebaseInitialized.load()) break;
    // exchange clears the request as it reads it, so one failed check schedules one retry and not
    // one per frame during the delay.
    if (shared->retryRequested.exchange(false))
      Coroutines::ActionDelayed([shared] { CheckDependencies(shared); }, RETRY_DELAY);
  }
  shared->onFirebaseInitialized.invoke();
}

void FirebaseInitializer::CheckDependencies(std::shared_ptr<Shared> shared) {
  auto check = platform::firebase::Backend::current().CheckAndFixDependenciesAsync();
  // Runs on the SDK's thread: only flags and the SDK-thread event are touched here.
  check.ContinueWith([shared](const platform::firebase::Task<DependencyStatus>& task) {
    const auto status =
        task.status() == platform::firebase::TaskStatus::Completed ? task.Result() : DependencyStatus::UnavailableOther;
    shared->dependencyStatus.store(status);
    if (status != DependencyStatus::Available) {
      engine::Log::error(std::string("Could not resolve all Firebase dependencies: ") +
                         platform::firebase::ToString(status));
      engine::Log::log("Retry in 3 seconds...");
      shared->retryRequested.store(true);
      return;
    }
    // Set before the event, so a handler that reads isFirebaseInitialized sees true; the
    // main-thread event follows when CheckRoutine next polls.
    shared->_isFirebaseInitialized.store(true);
    shared->onFirebaseInitializedFirebaseThread.invoke();
  });
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirebaseInitializer, "FirebaseInitializer")
