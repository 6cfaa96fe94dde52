/*
 * Keeps the run's one backend behind a mutex, made on demand by current and released by reset,
 * which the world's teardown also calls. install and reset take the old backend out under the lock
 * and destroy it after the lock is released. The default analytics and messaging clients are
 * separate statics that outlive any single backend.
 */
#include "platform/firebase/Backend.h"

#include <mutex>

#include "engine/scene/World.h"
#include "platform/firebase/DesktopAnalytics.h"
#include "platform/firebase/DesktopBackend.h"

namespace platform::firebase {
namespace {

struct State {
  std::mutex mutex;
  std::unique_ptr<Backend> backend;
  bool teardownRegistered = false;
};

State& state() {
  static State s;
  return s;
}

void registerTeardownLocked(State& s) {
  // Both current and install come through here; the flag keeps the hook from being added twice.
  if (s.teardownRegistered) return;
  s.teardownRegistered = true;
  // A torn-down world is the end of a run: its backend goes with it.
  engine::World::addTeardownHook([] { Backend::reset(); });
}

class SilentMessaging final : public Messaging {
 public:
  // The handler is not kept, so the remove methods have nothing to undo.
  engine::SubscriptionToken addTokenReceived(TokenHandler) override { return 0; }
  void removeTokenReceived(engine::SubscriptionToken) override {}
  engine::SubscriptionToken addMessageReceived(MessageHandler) override { return 0; }
  void removeMessageReceived(engine::SubscriptionToken) override {}
};

}  // namespace

Analytics& Backend::analytics() {
  static DesktopAnalytics client;
  return client;
}

Messaging& Backend::messaging() {
  static SilentMessaging client;
  return client;
}

Backend& Backend::current() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  registerTeardownLocked(s);
  if (!s.backend) s.backend = std::make_unique<DesktopBackend>();
  return *s.backend;
}

void Backend::install(std::unique_ptr<Backend> backend) {
  // Declared outside the block so that the old backend is destroyed after the lock is released.
  std::unique_ptr<Backend> old;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    registerTeardownLocked(s);
    old = std::exchange(s.backend, std::move(backend));
  }
}

void Backend::reset() {
  std::unique_ptr<Backend> old;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Leaves the stored pointer null, which makes the next current create a fresh backend.
    old = std::move(s.backend);
  }
  // Destroyed outside the lock: joining its thread may run jobs that log or end tasks.
}

}  // namespace platform::firebase
