#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/NetworkGate.h"
#include "platform/firebase/Messaging.h"

namespace platform::firebase {

// The desktop stand-in of the push messaging client. It makes a registration token when it
// is created and delivers the token and every message on a thread of its own, in the order
// they came. Messages come from inject(), which tests and a local server may call from any
// thread.
class DesktopMessaging final : public Messaging {
 public:
  DesktopMessaging();
  ~DesktopMessaging() override;
  DesktopMessaging(const DesktopMessaging&) = delete;
  DesktopMessaging& operator=(const DesktopMessaging&) = delete;

  engine::SubscriptionToken addTokenReceived(TokenHandler handler) override;
  void removeTokenReceived(engine::SubscriptionToken token) override;
  engine::SubscriptionToken addMessageReceived(MessageHandler handler) override;
  void removeMessageReceived(engine::SubscriptionToken token) override;

  // A message from the backend; an empty id gets one made up.
  void inject(FirebaseMessage message);
  const std::string& registrationToken() const { return token_; }
  // For tests: blocks until everything handed to the client has been delivered (bounded).
  bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  void post(std::function<void()> job);
  void run();
  void deliverPending();

  const std::string token_;
  engine::Event<const Messaging&, const TokenReceivedEventArgs&> tokenReceived_;
  engine::Event<const Messaging&, const MessageReceivedEventArgs&> messageReceived_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  struct Job {
    std::function<void()> run;
    engine::NetworkGate::Ticket ticket;  // headless, the job runs in its turn between frames
  };

  const engine::NetworkGate::Lane lane_ = engine::NetworkGate::newLane();
  std::deque<Job> jobs_;
  std::vector<FirebaseMessage> pending_;  // waiting for a listener
  bool busy_ = false;
  bool stopping_ = false;
  int nextId_ = 0;
  std::thread thread_;
};

}  // namespace platform::firebase
