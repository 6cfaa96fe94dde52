/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer input becomes a fraction in setFromPointer, then goes through setNormalizedValue and
 * setValue, which notifies listeners on a change. The other setters store their field and refresh
 * the visuals without notifying anyone.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/json/NumberText.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"

ENGINE_REGISTER_COMPONENT(engine::Slider, "Slider")

namespace engine {

const char* ToString(Slider::Direction direction) {
  // Indexed by the enum's value, so the order must match Slider::Direction.
  static const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
  return names[static_cast<int>(direction)];
}

void Slider::Awake() {
  // Reflect exposes the raw field, so a loaded value may lie outside the range until this step.
  value_ = clampValue(value_);
  updateVisuals();
}

float Slider::clampValue(float v) const {
  // std::clamp needs its bounds in order; sorting them lets minValue be larger than maxValue.
  v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below. A descending range works: from 10 to 0, a value of
  // 4 gives 0.6.
  if (maxValue_ == minValue_) return 0.0f;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float value) { setValue(minValue_ + (maxValue_ - minValue_) * value); }

void Slider::SetValueWithoutNotify(float value) {
  value_ = clampValue(value);
  updateVisuals();
}

void Slider::setValue(float value) {
  const float next = clampValue(value);
  // The comparison uses the clamped value, so asking for 5 on a 0..1 slider already at 1 raises no
  // event.
  if (next == value_) {
    updateVisuals();
    return;
  }
  SetValueWithoutNotify(next);
  calls_.invoke(*this, formatNumber(value_));
  // Subscribers run after the bound calls and value_ is read afresh, so they get the newer value
  // if a bound call moved the slider.
  if (onValueChanged.hasSubscribers()) onValueChanged.invoke(value_);
}

void Slider::setMinValue(float value) {
  minValue_ = value;
  SetValueWithoutNotify(value_);
}
void Slider::setMaxValue(float value) {
  maxValue_ = value;
  // Clamps the current value again: lowering the maximum from 10 to 5 turns a value of 8 into 5,
  // silently.
  SetValueWithoutNotify(value_);
}
void Slider::setWholeNumbers(bool value) {
  wholeNumbers_ = value;
  SetValueWithoutNotify(value_);
}
void Slider::setDirection(Direction value) {
  direction_ = value;
  updateVisuals();
}
void Slider::setFillRect(Ref<RectTransform> value) {
  fillRect_ = std::move(value);
  updateVisuals();
}
void Slider::setHandleRect(Ref<RectTransform> value) {
  handleRect_ = std::move(value);
  updateVisuals();
}

void Slider::updateVisuals() {
  const float n = normalizedValue();
  const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // Writes one axis only, so the anchors across the slider keep their values.
  auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  // At 0.25 with RightToLeft, the fill spans 0.75 to 1 and the handle sits at 0.75.
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 min = fill->anchorMin(), max = fill->anchorMax();
    set(min, reversed ? 1.0f - n : 0.0f);
    set(max, reversed ? 1.0f : n);
    fill->setAnchorMin(min);
    fill->setAnchorMax(max);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 min = handle->anchorMin(), max = handle->anchorMax();
    const float at = reversed ? 1.0f - n : n;
    set(min, at);
    set(max, at);
    handle->setAnchorMin(min);
    handle->setAnchorMax(max);
  }
}

void Slider::setFromPointer(const PointerEventData& e) {
  // Guards both press and drag, and keeps the division below from meeting a zero size.
  if (!IsInteractable() || e.rect.width <= 0 || e.rect.height <= 0) return;
  const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  // Subtracting the rectangle's start moves the origin from the pivot to the edge. With x at -100
  // and width 200, a touch at 50 gives 0.75, or 0.25 when reversed.
  float n = vertical ? (e.localPosition.y - e.rect.y) / e.rect.height : (e.localPosition.x - e.rect.x) / e.rect.width;
  n = std::clamp(n, 0.0f, 1.0f);
  setNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  setFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { setFromPointer(e); }

void Slider::Reflect(FieldVisitor& f) {
  Selectable::Reflect(f);
  f("minValue", minValue_);
  f("maxValue", maxValue_);
  f("wholeNumbers", wholeNumbers_);
  f("value", value_);
  f("direction", direction_);
  f("fillRect", fillRect_);
  f("handleRect", handleRect_);
  calls_.reflect(f, "onValueChanged");
}

}  // namespace engine
