/*
 * Keeps the mark graphic in step with the on/off state, whether that changes by click, by code or
 * on enabling.
 */
#include "engine/ui/Toggle.h"
#include "engine/text/BoolText.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::Toggle, "Toggle")

namespace engine {

void Toggle::Awake() { showMark(); }
void Toggle::OnEnable() { showMark(); }

void Toggle::showMark() {
  // Hides the mark through its visibility and leaves its object's active state alone.
  if (graphic_) graphic_->setVisibility(isOn_ ? 1.0f : 0.0f);
}

void Toggle::setGraphic(Ref<Graphic> value) {
  graphic_ = std::move(value);
  showMark();
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  showMark();
}

void Toggle::setIsOn(bool value) {
  // Setting the same value notifies nobody.
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  // Bound calls run before code subscribers, and both already see the new state.
  calls_.invoke(*this, boolText(isOn_));
  if (onValueChanged.hasSubscribers()) onValueChanged.invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::Reflect(FieldVisitor& f) {
  Selectable::Reflect(f);
  f("isOn", isOn_);
  f("graphic", graphic_);
  calls_.reflect(f, "onValueChanged");
}

}  // namespace engine
