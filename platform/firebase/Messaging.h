#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace platform::firebase {

struct TokenReceivedEventArgs {
  std::string Token;
};

struct FirebaseMessage {
  std::string From;
  std::string MessageId;
  std::map<std::string, std::string> Data;
};

struct MessageReceivedEventArgs {
  FirebaseMessage Message;
};

// The backend SDK's push messaging client. Its events arrive on a thread of the client's
// choosing; handlers must be safe there.
class Messaging {
 public:
  using TokenHandler = std::function<void(const Messaging& sender, const TokenReceivedEventArgs& token)>;
  using MessageHandler = std::function<void(const Messaging& sender, const MessageReceivedEventArgs& e)>;

  virtual ~Messaging() = default;
  // The first subscriber starts the client, which then hands out the registration token.
  virtual engine::SubscriptionToken addTokenReceived(TokenHandler handler) = 0;
  virtual void removeTokenReceived(engine::SubscriptionToken token) = 0;
  // Messages that came while nobody listened are handed to the first subscriber.
  virtual engine::SubscriptionToken addMessageReceived(MessageHandler handler) = 0;
  virtual void removeMessageReceived(engine::SubscriptionToken token) = 0;
};

}  // namespace platform::firebase
