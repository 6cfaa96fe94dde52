#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PersistentCalls.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch: a tap flips isOn and raises onValueChanged with the new value; its
// `graphic` (the check mark) shows exactly while on. Bound calls ("onValueChanged...") get
// the value as "True"/"False" unless they set an argument.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void setIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Ref<Graphic> value);
  PersistentCalls& onValueChangedCalls() { return calls_; }

  void OnPointerClick(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void showMark();
  bool isOn_ = true;
  Ref<Graphic> graphic_;
  PersistentCalls calls_;
};

}  // namespace engine
