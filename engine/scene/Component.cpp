/*
 * Connects a component to the world through its owning object: enable changes, draw marks and
 * coroutine calls are passed on there, while named messages go to handlers stored on the component
 * itself. Apart from name(), the members that need the object check for it first and do nothing,
 * or return an empty result, without one.
 */
#include "engine/scene/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

int detail::componentTypeSlot(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, int> slots;
  std::lock_guard lock(mutex);
  // The size is read before the insertion, so the first class gets 0 and the second 1; a class
  // already known keeps its number.
  return slots.try_emplace(std::type_index(type), static_cast<int>(slots.size())).first->second;
}

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_->name(); }

void Component::markDrawChanged() const {
  if (gameObject_) gameObject_->markDrawChanged();
}

void Component::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // What draws, takes touches or hides depends on which components are enabled.
  if (gameObject_) gameObject_->world().sceneChanged();
  // On an object that is inactive or still being built, only the flag changes and no lifecycle
  // step runs.
  if (!gameObject_ || !gameObject_->live_ || !gameObject_->activeInHierarchy() || destroyed()) return;
  if (value) {
    gameObject_->world().awakeAndEnable(*this);
  } else {
    gameObject_->world().disable(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::routinesMayRun() const { return !destroyed() && gameObject_ && gameObject_->activeInHierarchy(); }

// The enabled flag is not consulted, so a disabled component can still host routines. The
// routine's first step runs before this returns.
Coroutine Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed()) {
    Log::error("Coroutine couldn't be started because the game object '" + (gameObject_ ? name() : std::string()) +
               "' is inactive!");
    return {};
  }
  return gameObject_->world().routines().start(std::move(routine), shared_from_this());
}

void Component::StopCoroutine(const Coroutine& coroutine) {
  if (gameObject_) gameObject_->world().routines().stop(coroutine);
}

void Component::StopCoroutine(const RoutineRef& routine) {
  if (gameObject_) gameObject_->world().routines().stop(routine);
}

// Only marks the tasks as stopped; a routine that calls this on its own host runs on until its
// next wait.
void Component::StopAllCoroutines() {
  if (gameObject_) gameObject_->world().routines().stopAll(this);
}

void Component::Reflect(FieldVisitor&) {}

void Component::setMessageHandler(std::string operation, std::function<void(std::string_view)> handler) {
  messageHandlers_.insert_or_assign(std::move(operation), std::move(handler));
}

bool Component::receiveMessage(std::string_view operation, std::string_view argument) {
  auto it = messageHandlers_.find(operation);
  if (it == messageHandlers_.end()) return false;
  auto handler = it->second;  // the handler may replace itself
  handler(argument);
  return true;
}

}  // namespace engine
