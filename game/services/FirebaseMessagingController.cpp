/*
 * Connects two static handlers to the push messaging client once the SDK is usable and disconnects
 * them when the object is destroyed. Start waits through FirebaseReady, Initialize subscribes and
 * keeps the client pointer with both subscription tokens, and OnDestroy uses these to unsubscribe.
 */
#include "game/services/FirebaseMessagingController.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/firebase/Backend.h"

namespace Velquiz {

void FirebaseMessagingController::Start() {
  firebaseReady_.subscribe([self = selfRef<FirebaseMessagingController>()] {
    if (self) self->Initialize();
  });
}

void FirebaseMessagingController::Initialize() {
  _isReady = true;
  engine::Log::log("[Firebase]: Subscribe events");
  // Kept so that OnDestroy can tell whether the current backend still owns this client; it stays
  // null if the SDK never became usable, and OnDestroy then has nothing to remove.
  messaging_ = &platform::firebase::Backend::current().messaging();
  // The handlers are static and use no member, so a message that arrives on the client's thread
  // during destruction touches no part of this object.
  tokenSubscription_ = messaging_->addTokenReceived(&FirebaseMessagingController::OnTokenReceived);
  messageSubscription_ = messaging_->addMessageReceived(&FirebaseMessagingController::OnMessageReceived);
  engine::Log::log("[Firebase]: READY");
}

void FirebaseMessagingController::OnDestroy() {
  // The backend goes with the world; while it lives, the handlers leave with this object.
  if (messaging_ && &platform::firebase::Backend::current().messaging() == messaging_) {
    messaging_->removeTokenReceived(tokenSubscription_);
    messaging_->removeMessageReceived(messageSubscription_);
  }
  SingletonMono::OnDestroy();
}

void FirebaseMessagingController::OnTokenReceived(const platform::firebase::Messaging& /*sender*/,
                                                  const platform::firebase::TokenReceivedEventArgs& /*token*/) {
  // The token itself identifies the device to the push service: it is not written out.
  engine::Log::log("[Firebase]: Received Registration Token: ");
}

void FirebaseMessagingController::OnMessageReceived(const platform::firebase::Messaging& /*sender*/,
                                                    const platform::firebase::MessageReceivedEventArgs& e) {
  engine::Log::log("[Firebase]: From: " + e.Message.From);
  engine::Log::log("[Firebase]: Message ID: " + e.Message.MessageId);
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirebaseMessagingController, "FirebaseMessagingController")
