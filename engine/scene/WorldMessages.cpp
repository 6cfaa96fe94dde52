// Send-message: an operation and a text argument delivered to a named object's components.
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

bool World::SendMessage(std::string_view objectName, std::string_view operation, std::string_view argument) {
  auto target = Find(objectName);
  if (!target) {
    Log::error("SendMessage: object '" + std::string(objectName) + "' not found for " + std::string(operation));
    return false;
  }
  bool received = false;
  // A copy of the list, so a receiver may add or remove components during the loop; one destroyed
  // on the way is skipped by the check below.
  const auto components = target->components();
  for (const auto& c : components)
    if (!c->destroyed() && c->receiveMessage(operation, argument)) received = true;
  if (!received) Log::error("SendMessage " + std::string(operation) + " has no receiver!");
  return received;
}

void World::PostMessage(std::string objectName, std::string operation, std::string argument) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

double World::nextFrameIn() {
  // Zero means a frame is due at once: one was requested during the current frame, or something
  // has yet to start.
  if (frameRequestedAt_ == time_.frameCount || unstarted_ > 0) return 0.0;
  {
    std::lock_guard lock(postedMutex_);
    if (!posted_.empty()) return 0.0;
  }
  return routines_.nextDueIn();
}

void World::deliverPostedMessages() {
  std::vector<PostedMessage> messages;
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;
    // Take the whole batch and release the lock before delivering: a receiver may call
    // PostMessage, which takes the same mutex, and what it posts waits for the next call.
    messages.swap(posted_);
  }
  for (const auto& m : messages) SendMessage(m.objectName, m.operation, m.argument);
}

}  // namespace engine
