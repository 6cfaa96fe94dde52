#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PersistentCalls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A bar showing a value between minValue and maxValue (0..1 by default): the fill rectangle's
// anchors cover the filled part and the handle sits at its end. Dragging on it sets the value.
class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
  void setValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void setNormalizedValue(float value);
  float minValue() const { return minValue_; }
  void setMinValue(float value);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool value);
  Direction direction() const { return direction_; }
  void setDirection(Direction value);
  RectTransform* fillRect() const { return fillRect_.get(); }
  void setFillRect(Ref<RectTransform> value);
  RectTransform* handleRect() const { return handleRect_.get(); }
  void setHandleRect(Ref<RectTransform> value);
  PersistentCalls& onValueChangedCalls() { return calls_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Reflect(FieldVisitor& f) override;

 protected:
  void Awake() override;

 private:
  float clampValue(float v) const;
  void updateVisuals();
  void setFromPointer(const PointerEventData& e);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  PersistentCalls calls_;
};

const char* ToString(Slider::Direction direction);
NLOHMANN_JSON_SERIALIZE_ENUM(Slider::Direction, {{Slider::Direction::LeftToRight, "LeftToRight"},
                                                 {Slider::Direction::RightToLeft, "RightToLeft"},
                                                 {Slider::Direction::BottomToTop, "BottomToTop"},
                                                 {Slider::Direction::TopToBottom, "TopToBottom"}})

}  // namespace engine
