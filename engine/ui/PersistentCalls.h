#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;
class FieldVisitor;
class GameObject;

// Calls bound to a widget's event in scene files: for each entry, an operation sent to the
// components of a target object (the send-message mechanism: a component takes it with
// setMessageHandler). Stored as parallel lists named <event>Targets, <event>Methods and
// <event>Arguments; a missing target is the widget's own object, a missing or empty argument
// passes the event's value as text ("True"/"False", a number) or nothing. The operation
// "SetActive" with "True" or "False" shows or hides the target object itself.
//
// CallOperation is that delivery for one object: "SetActive" or a component's operation;
// false when nothing there takes it. Remote scene actions call through it too.
bool CallOperation(GameObject& target, std::string_view operation, std::string_view argument);

class PersistentCalls {
 public:
  void reflect(FieldVisitor& f, std::string_view eventName);
  void add(Ref<GameObject> target, std::string method, std::string argument = {});
  bool empty() const { return methods_.empty(); }
  std::size_t size() const { return methods_.size(); }
  // Sends every call; an entry whose target takes no such operation logs a warning.
  void invoke(const Component& owner, std::string_view dynamicArgument = {}) const;

  // The i-th call as bound: its target (null when none is set or it is gone: the widget's own
  // object then), operation and fixed argument (empty when none).
  GameObject* target(std::size_t i) const { return i < targets_.size() && targets_[i] ? targets_[i].get() : nullptr; }
  const std::string& method(std::size_t i) const { return methods_[i]; }
  std::string_view argument(std::size_t i) const {
    return i < arguments_.size() ? std::string_view(arguments_[i]) : std::string_view();
  }

 private:
  std::vector<Ref<GameObject>> targets_;
  std::vector<std::string> methods_;
  std::vector<std::string> arguments_;
};

}  // namespace engine
