#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "game/foundation/SingletonMono.h"
#include "platform/firebase/DependencyStatus.h"

namespace Velquiz {

// Checks the backend SDK's dependencies when the scene starts, again every 3 seconds until
// they are available, and then tells the other services that the SDK may be used.
class FirebaseInitializer final : public SingletonMono<FirebaseInitializer> {
 public:
  static constexpr float RETRY_DELAY = 3.0f;

  FirebaseInitializer();

  // The last result of the dependency check.
  platform::firebase::DependencyStatus dependencyStatus() const;
  bool isFirebaseInitialized() const;

  // Raised once, on the main thread, when the SDK became usable. Not raised again for
  // subscribers that come later.
  engine::Event<>& onFirebaseInitialized();
  // Raised once, on the SDK's thread that completed the check, when the SDK became usable:
  // only for work that may run off the main thread.
  engine::Event<>& onFirebaseInitializedFirebaseThread();

 protected:
  void Start() override;

 private:
  // What the SDK's thread writes; it may outlive this component while a check completes.
  struct Shared;

  static engine::Routine CheckRoutine(std::shared_ptr<Shared> shared);
  static void CheckDependencies(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace Velquiz
