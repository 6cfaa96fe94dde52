/*
 * Logs at start, then sets _isFirebaseReady through FirebaseReady; the callback checks its Ref
 * because the component may be destroyed before the SDK is usable.
 */
#include "game/services/FirebaseCrashlytics.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace Velquiz {

void FirebaseCrashlytics::Start() {
  engine::Log::log("Crashlytics Init");
  firebaseReady_.subscribe([self = selfRef<FirebaseCrashlytics>()] {
    if (self) self->_isFirebaseReady = true;
  });
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirebaseCrashlytics, "FirebaseCrashlytics")
