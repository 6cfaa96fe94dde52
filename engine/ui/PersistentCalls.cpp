/*
 * Delivers a widget event to the operations bound to it. The list of methods decides how many
 * calls there are; targets and arguments may be shorter, and the gaps are filled in when the event
 * is sent.
 */
#include "engine/ui/PersistentCalls.h"

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool CallOperation(GameObject& target, std::string_view operation, std::string_view argument) {
  // Handled before the components, which never see this operation. An argument other than these
  // three spellings, an empty one included, hides the object.
  if (operation == "SetActive") {
    // The object's own operation, as scene files bind it to show and hide panels.
    target.SetActive(argument == "True" || argument == "true" || argument == "1");
    return true;
  }
  bool taken = false;
  const auto components = target.components();
  for (const auto& c : components)
    if (!c->destroyed() && c->receiveMessage(operation, argument)) taken = true;
  return taken;
}

void PersistentCalls::reflect(FieldVisitor& f, std::string_view eventName) {
  const std::string name(eventName);
  f(name + "Targets", targets_);
  f(name + "Methods", methods_);
  f(name + "Arguments", arguments_);
}

void PersistentCalls::add(Ref<GameObject> target, std::string method, std::string argument) {
  // Keep the lists aligned even when earlier entries left targets or arguments out.
  targets_.resize(methods_.size());
  // Resizing pads or trims to the method count, so the three parts of the new entry share one
  // index.
  arguments_.resize(methods_.size());
  targets_.push_back(std::move(target));
  methods_.push_back(std::move(method));
  arguments_.push_back(std::move(argument));
}

void PersistentCalls::invoke(const Component& owner, std::string_view dynamicArgument) const {
  for (std::size_t i = 0; i < methods_.size(); ++i) {
    GameObject* target = i < targets_.size() && targets_[i] ? targets_[i].get() : &owner.gameObject();
    // The conditional yields a temporary string, which this reference keeps alive for the view
    // made from it below.
    const std::string& fixed = i < arguments_.size() ? arguments_[i] : std::string();
    const std::string_view argument = fixed.empty() ? dynamicArgument : std::string_view(fixed);
    if (!CallOperation(*target, methods_[i], argument)) {
      const std::string ownerPath = owner.gameObject().path();
      Log::warning("'" + ownerPath + "': no component on '" + target->path() + "' takes " + methods_[i]);
    }
  }
}

}  // namespace engine
