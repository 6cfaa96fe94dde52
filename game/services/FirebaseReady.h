#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace Velquiz {

class FirebaseInitializer;

// Runs an action on the main thread once the backend SDK is usable: at once when it already
// is, else when FirebaseInitializer says so. Leaves the initializer's event when reset or
// destroyed, and never touches an initializer that is gone.
class FirebaseReady {
 public:
  FirebaseReady() = default;
  FirebaseReady(const FirebaseReady&) = delete;
  FirebaseReady& operator=(const FirebaseReady&) = delete;
  ~FirebaseReady() { reset(); }

  void subscribe(std::function<void()> action);
  void reset();

 private:
  engine::Ref<FirebaseInitializer> initializer_;
  engine::SubscriptionToken token_ = 0;
};

}  // namespace Velquiz
