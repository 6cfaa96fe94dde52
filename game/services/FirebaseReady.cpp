/*
 * Runs an action immediately or passes it to the initializer's one-time event, keeping the token
 * so that it can be withdrawn.
 */
#include "game/services/FirebaseReady.h"

#include "game/services/FirebaseInitializer.h"

namespace Velquiz {

void FirebaseReady::subscribe(std::function<void()> action) {
  // One object holds one subscription: a new action replaces the one still waiting.
  reset();
  FirebaseInitializer* initializer = FirebaseInitializer::instance();
  // Without an initializer the action is dropped, not queued.
  if (!initializer) return;
  // The event is raised once; whoever comes later reads the state instead.
  if (initializer->isFirebaseInitialized()) {
    if (action) action();
    return;
  }
  initializer_ = initializer->selfRef<FirebaseInitializer>();
  token_ = initializer->onFirebaseInitialized().subscribe(std::move(action));
}

void FirebaseReady::reset() {
  if (FirebaseInitializer* initializer = initializer_.get()) initializer->onFirebaseInitialized().unsubscribe(token_);
  initializer_.reset();
  token_ = 0;
}

}  // namespace Velquiz
