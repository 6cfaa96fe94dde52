/*
 * A messaging client that calls its listeners from a thread of its own. Public calls queue jobs,
 * and run() executes them one by one in queue order with the mutex released, so a listener may
 * itself inject a message. Injected messages wait in a pending list; both injecting and adding a
 * message listener queue a delivery, so either may come first.
 */
#include "platform/firebase/DesktopMessaging.h"

#include <random>

namespace platform::firebase {
namespace {

std::string makeToken() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token = "desktop:";
  for (int i = 0; i < 32; ++i) token += kHex[random() % 16];
  return token;
}

}  // namespace

// The thread starts running at once, so thread_ must be initialised after every member that run()
// touches.
DesktopMessaging::DesktopMessaging() : token_(makeToken()), thread_([this] { run(); }) {}

DesktopMessaging::~DesktopMessaging() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  engine::NetworkGate::runWorkers();
  // run() returns only when the queue is empty, so jobs already queued still execute before the
  // join ends.
  thread_.join();
}

engine::SubscriptionToken DesktopMessaging::addTokenReceived(TokenHandler handler) {
  // Shared by the subscription and the queued first call, so the handler stays alive for whichever
  // ends last.
  auto shared = std::make_shared<TokenHandler>(std::move(handler));
  const auto id = tokenReceived_.subscribe(
      [shared](const Messaging& sender, const TokenReceivedEventArgs& e) { (*shared)(sender, e); });
  // Each new listener hears the token once, from the client's thread.
  post([this, shared] { (*shared)(*this, TokenReceivedEventArgs{token_}); });
  return id;
}

void DesktopMessaging::removeTokenReceived(engine::SubscriptionToken token) { tokenReceived_.unsubscribe(token); }

engine::SubscriptionToken DesktopMessaging::addMessageReceived(MessageHandler handler) {
  const auto id = messageReceived_.subscribe(std::move(handler));
  post([this] { deliverPending(); });
  return id;
}

void DesktopMessaging::removeMessageReceived(engine::SubscriptionToken token) { messageReceived_.unsubscribe(token); }

void DesktopMessaging::inject(FirebaseMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (message.MessageId.empty()) message.MessageId = "desktop-" + std::to_string(++nextId_);
    pending_.push_back(std::move(message));
  }
  post([this] { deliverPending(); });
}

void DesktopMessaging::deliverPending() {
  if (!messageReceived_.hasSubscribers()) return;
  std::vector<FirebaseMessage> messages;
  {
    std::lock_guard lock(mutex_);
    // Takes the whole batch: after two injections without a listener, the delivery queued by the
    // first subscription hands over both, and later deliveries find nothing.
    messages.swap(pending_);
  }
  for (auto& message : messages) messageReceived_.invoke(*this, MessageReceivedEventArgs{std::move(message)});
}

void DesktopMessaging::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Reserved under the same lock as the push, so tickets are drawn in queue order.
    jobs_.push_back({std::move(job), engine::NetworkGate::reserve(lane_)});
  }
  wake_.notify_one();
}

bool DesktopMessaging::waitIdle(std::chrono::milliseconds timeout) {
  if (std::this_thread::get_id() != thread_.get_id()) engine::NetworkGate::runWorkers();
  std::unique_lock lock(mutex_);
  // busy_ covers the job that has left the queue but is still running.
  return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void DesktopMessaging::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job.ticket.enter();
    job.run();
    // Destroys the job's captures while the mutex is free and before busy_ drops, so they are gone
    // once waitIdle reports idle.
    job = {};
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace platform::firebase
