/*
 * Works out a UI rectangle from its parent's rectangle, the anchors, the pivot and sizeDelta. Size
 * and placement are separate steps: one gives the rectangle around its own pivot, the other the
 * map into the parent's units. The offset setters work backwards from edges to the stored size and
 * position.
 */
#include "engine/ui/RectTransform.h"

#include <string_view>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(engine::RectTransform, "RectTransform")

namespace engine {

RectTransform* RectTransformOf(const GameObject& object) {
  for (const auto& c : object.components())
    if (auto* t = component_cast<RectTransform>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}

void RectTransform::setOffsetMin(Vector2 value) {
  // Read first, because the opposite corner is derived from the size and position that are about
  // to change.
  const Vector2 max = offsetMax();
  setSizeDelta(max - value);
  // With the far corner at x 100, a new near corner at 20 and pivot 0.5, the size is 80 and the
  // position 20 + 40 = 60, which leaves the far corner at 100.
  setAnchoredPosition(value + sizeDelta_.scaled(pivot_));
}

void RectTransform::setOffsetMax(Vector2 value) {
  const Vector2 min = offsetMin();
  setSizeDelta(value - min);
  setAnchoredPosition(min + sizeDelta_.scaled(pivot_));
}

void RectTransform::stretchToParent() {
  setAnchorMin(Vector2{0, 0});
  setAnchorMax(Vector2{1, 1});
  setSizeDelta(Vector2{0, 0});
  setAnchoredPosition(Vector2{0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  // Keeps the span of the anchors as last laid out; what is left goes into sizeDelta.
  const float span = axis == Axis::Horizontal ? rect_.width - sizeDelta_.x : rect_.height - sizeDelta_.y;
  Vector2 delta = sizeDelta_;
  if (axis == Axis::Horizontal) {
    // A width of 300 with sizeDelta.x -20 means a span of 320, so asking for 200 stores -120.
    delta.x = size - span;
  } else {
    delta.y = size - span;
  }
  setSizeDelta(delta);
}

Rect RectTransform::rectIn(const Rect& parent) const {
  const Vector2 span{(anchorMax_.x - anchorMin_.x) * parent.width, (anchorMax_.y - anchorMin_.y) * parent.height};
  const Vector2 size = span + sizeDelta_;
  // The pivot is the origin: a size of 100 x 40 with pivot (0.5, 0) starts at (-50, 0).
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Affine2 RectTransform::localToParent(const Rect& parent) const {
  const Vector2 minPoint{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
  const Vector2 maxPoint{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
  const Vector2 reference = minPoint + (maxPoint - minPoint).scaled(pivot_);
  // Asked for with no translation, so moving the object or resizing its parent does not alter the
  // cached turn's inputs; the position is filled in afterwards.
  const Affine3& turn = turn_.get({}, localEulerAngles(), localScale());
  Affine2 linear = turn.toAffine2();
  linear.tx = reference.x + anchoredPosition_.x;
  linear.ty = reference.y + anchoredPosition_.y;
  return linear;
}

Affine3 RectTransform::localMatrix() const {
  // Takes just z from the plain position; the parent's rectangle and the anchors play no part
  // here.
  return matrix_.get({anchoredPosition_.x, anchoredPosition_.y, localPosition().z}, localEulerAngles(), localScale());
}

void RectTransform::Reflect(FieldVisitor& f) {
  drawnProperties().reflect(*this, f);
  // The turn and scale of the plain transform; a UI object's position is anchoredPosition.
  for (const auto& p : Transform::drawnProperties().own())
    if (std::string_view(p.name) != "localPosition") p.reflect(*this, f, p.name);
}

}  // namespace engine
