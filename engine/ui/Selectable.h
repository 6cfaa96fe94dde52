#pragma once

#include <nlohmann/json.hpp>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// The colours of a colour-tint transition, multiplied into the target graphic.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  bool operator==(const ColorBlock&) const = default;
};
void to_json(nlohmann::json& j, const ColorBlock& c);
void from_json(const nlohmann::json& j, ColorBlock& c);
ColorBlock otherValue(const ColorBlock& c, const Component&);

// Base of the widgets that take touches. Not interactable (its own flag, or an enclosing
// group's) it ignores touches but still swallows them.
class Selectable : public Component, public PointerHandler {
 public:
  enum class Transition { None, ColorTint };

  // The graphic the transition tints; when unset, the graphic on the same object.
  Graphic* targetGraphic() const;
  void setTargetGraphic(Ref<Graphic> value) { setDrawn(targetGraphic_, std::move(value)); }

  ENGINE_DRAWN_PROPERTIES(Selectable, Component)
  ENGINE_DRAWN(bool, interactable, setInteractable, true)
  ENGINE_DRAWN(Transition, transition, setTransition, Transition::ColorTint)
  ENGINE_DRAWN_FIELD(Ref<Graphic>, targetGraphic, setTargetGraphic, Ref<Graphic>{})
  ENGINE_DRAWN(ColorBlock, colors, setColors, ColorBlock{})
  // The touch's state, shown by the transition.
  ENGINE_DRAWN_STATE(bool, pressed, setPressed, false)
  ENGINE_DRAWN_STATE(bool, hovered, setHovered, false)

 public:
  // The own flag and every enclosing group's.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  // Tints the target graphic for the current state (the frame builder calls it each frame).
  void applyTransition();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

  void Reflect(FieldVisitor& f) override;

 protected:
  void OnDisable() override;
};

const char* ToString(Selectable::Transition transition);
NLOHMANN_JSON_SERIALIZE_ENUM(Selectable::Transition,
                             {{Selectable::Transition::None, "None"}, {Selectable::Transition::ColorTint, "ColorTint"}})

}  // namespace engine
