#pragma once

#include "engine/core/Event.h"
#include "game/foundation/SingletonMono.h"
#include "game/services/FirebaseReady.h"
#include "platform/firebase/Messaging.h"

namespace Velquiz {

// Listens to the backend SDK's push messaging once the SDK is usable and logs the
// registration token's arrival and every message (sender and id).
class FirebaseMessagingController final : public SingletonMono<FirebaseMessagingController> {
 public:
  bool _isReady = false;

  // Run on the messaging client's thread: they only write log lines.
  static void OnTokenReceived(const platform::firebase::Messaging& sender,
                              const platform::firebase::TokenReceivedEventArgs& token);
  static void OnMessageReceived(const platform::firebase::Messaging& sender,
                                const platform::firebase::MessageReceivedEventArgs& e);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Initialize();

  FirebaseReady firebaseReady_;
  platform::firebase::Messaging* messaging_ = nullptr;
  engine::SubscriptionToken tokenSubscription_ = 0;
  engine::SubscriptionToken messageSubscription_ = 0;
};

}  // namespace Velquiz
