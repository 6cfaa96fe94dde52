#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/services/FirebaseReady.h"

namespace Velquiz {

// Records when the backend SDK becomes usable; the crash-reporting client collects crashes
// from then on by itself.
class FirebaseCrashlytics : public engine::Component {
 public:
  bool _isFirebaseReady = false;

 protected:
  void Start() override;

 private:
  FirebaseReady firebaseReady_;
};

}  // namespace Velquiz
