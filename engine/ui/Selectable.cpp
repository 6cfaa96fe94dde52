/*
 * Tracks whether a widget is pressed or hovered and turns that state into a tint on its target
 * graphic. Pointer events change the flags, and the transition picks one colour from the block by
 * priority. The tint is a separate multiplier, so the graphic's own colour stays as it was set.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void to_json(nlohmann::json& j, const ColorBlock& c) {
  j = {{"normalColor", c.normalColor},
       {"highlightedColor", c.highlightedColor},
       {"pressedColor", c.pressedColor},
       {"disabledColor", c.disabledColor},
       {"colorMultiplier", c.colorMultiplier}};
}

void from_json(const nlohmann::json& j, ColorBlock& c) {
  // Starts from the defaults, so a missing key resets its colour instead of keeping the old one.
  // The result is stored last, so a conversion that throws leaves c unchanged.
  ColorBlock out;
  if (j.contains("normalColor")) out.normalColor = j.at("normalColor").get<Color>();
  if (j.contains("highlightedColor")) out.highlightedColor = j.at("highlightedColor").get<Color>();
  if (j.contains("pressedColor")) out.pressedColor = j.at("pressedColor").get<Color>();
  if (j.contains("disabledColor")) out.disabledColor = j.at("disabledColor").get<Color>();
  out.colorMultiplier = j.value("colorMultiplier", out.colorMultiplier);
  c = out;
}

ColorBlock otherValue(const ColorBlock& c, const Component& owner) {
  ColorBlock out = c;
  // One changed colour is enough to make the whole block differ.
  out.normalColor = otherValue(c.normalColor, owner);
  return out;
}

const char* ToString(Selectable::Transition transition) {
  return transition == Selectable::Transition::None ? "None" : "ColorTint";
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

Graphic* Selectable::targetGraphic() const {
  // A graphic set explicitly wins; otherwise one on the same object is used, and there may be
  // none.
  if (targetGraphic_) return targetGraphic_.get();
  return gameObject().GetComponent<Graphic>().get();
}

void Selectable::applyTransition() {
  if (transition_ != Transition::ColorTint) return;
  Graphic* target = targetGraphic();
  if (!target) return;
  Color c = colors_.normalColor;
  // Disabled outranks pressed, and pressed outranks hovered.
  if (!IsInteractable()) {
    c = colors_.disabledColor;
  } else if (pressed_) {
    c = colors_.pressedColor;
  } else if (hovered_) {
    c = colors_.highlightedColor;
  }
  // Alpha is scaled as well: a multiplier of 0.5 also halves the opacity.
  c = {c.r * colors_.colorMultiplier, c.g * colors_.colorMultiplier, c.b * colors_.colorMultiplier,
       c.a * colors_.colorMultiplier};
  target->setTint(c);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) setPressed(true);
}
// Not tied to being interactable, so a widget disabled in mid-press still gets released.
void Selectable::OnPointerUp(const PointerEventData&) { setPressed(false); }
void Selectable::OnPointerEnter(const PointerEventData&) { setHovered(true); }
void Selectable::OnPointerExit(const PointerEventData&) { setHovered(false); }

void Selectable::OnDisable() {
  // Both flags are cleared here so that neither is still set when the widget is enabled again.
  setPressed(false);
  setHovered(false);
}

void Selectable::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
