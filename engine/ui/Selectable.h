#pragma once

#include <nlohmann/json.hpp>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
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

// Base of the widgets that take touches. Not interactable (its own flag, or an enclosing
// group's) it ignores touches but still swallows them.
class Selectable : public Component, public PointerHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable() const { return interactable_; }
  void setInteractable(bool value) { setDrawn(interactable_, value); }
  // The own flag and every enclosing group's.
  bool IsInteractable() const;
  Transition transition() const { return transition_; }
  void setTransition(Transition value) { setDrawn(transition_, value); }
  // The graphic the transition tints; when unset, the graphic on the same object.
  Graphic* targetGraphic() const;
  void setTargetGraphic(Ref<Graphic> value) { setDrawn(targetGraphic_, std::move(value)); }
  const ColorBlock& colors() const { return colors_; }
  void setColors(const ColorBlock& value) { setDrawn(colors_, value); }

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

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  bool pressed_ = false;
  bool hovered_ = false;
};

const char* ToString(Selectable::Transition transition);
NLOHMANN_JSON_SERIALIZE_ENUM(Selectable::Transition,
                             {{Selectable::Transition::None, "None"}, {Selectable::Transition::ColorTint, "ColorTint"}})

}  // namespace engine
