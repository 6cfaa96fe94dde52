#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PersistentCalls.h"

namespace engine {

// Runs calls bound in the scene file when its object is shown ("onShownTargets"/
// "onShownMethods"/"onShownArguments") and when it is hidden ("onHidden..."): a popup's
// sounds, say. Only changes in a running scene count: the scene being built before its first
// frame (objects that hide themselves as they wake) and torn down raise neither.
class ShownEvents : public Component {
 public:
  PersistentCalls& onShownCalls() { return shown_; }
  PersistentCalls& onHiddenCalls() { return hidden_; }

  void Reflect(FieldVisitor& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool running() const;

  PersistentCalls shown_;
  PersistentCalls hidden_;
};

}  // namespace engine
