#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PersistentCalls.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises onClick when tapped while interactable. Calls bound in the scene file
// ("onClickTargets"/"onClickMethods"/"onClickArguments") run first, then the subscribers.
class Button : public Selectable {
 public:
  Event<> onClick;

  // What a tap does: the bound calls and onClick, when active and interactable.
  void Press();
  PersistentCalls& onClickCalls() { return calls_; }

  void OnPointerClick(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;

 private:
  PersistentCalls calls_;
};

}  // namespace engine
