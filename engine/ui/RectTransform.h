#pragma once

#include "engine/math/Affine2.h"
#include "engine/math/Rect.h"
#include "engine/render/Transform.h"

namespace engine {

// The rectangle of a UI object, placed in its parent's rectangle (y up, units of the canvas):
// the anchors mark fractions of the parent's rectangle, the pivot the point of this rectangle
// that anchoredPosition moves (from the anchors' reference point) and that rotation and scale
// turn around; sizeDelta is the size beyond the anchors' span. A UI object without one fills
// its parent's rectangle.
class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  ENGINE_DRAWN_PROPERTIES(RectTransform, Transform)
  ENGINE_DRAWN(Vector2, anchorMin, setAnchorMin, Vector2{0.5f, 0.5f})
  ENGINE_DRAWN(Vector2, anchorMax, setAnchorMax, Vector2{0.5f, 0.5f})
  ENGINE_DRAWN(Vector2, pivot, setPivot, Vector2{0.5f, 0.5f})
  ENGINE_DRAWN(Vector2, anchoredPosition, setAnchoredPosition, Vector2{})
  ENGINE_DRAWN(Vector2, sizeDelta, setSizeDelta, Vector2{100.0f, 100.0f})

 public:
  // Corners relative to the anchors (the margins of a stretched rectangle).
  Vector2 offsetMin() const { return anchoredPosition_ - sizeDelta_.scaled(pivot_); }
  Vector2 offsetMax() const { return anchoredPosition_ + sizeDelta_.scaled(Vector2::one() - pivot_); }
  void setOffsetMin(Vector2 value);
  void setOffsetMax(Vector2 value);
  // Anchors on the parent's corners, no margins: the rectangle covers its parent.
  void stretchToParent();
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // As of the last layout pass: the rectangle in its own units (origin at the pivot) and the
  // map from there to screen pixels.
  Rect rect() const { return rect_; }
  Affine2 toScreen() const { return toScreen_; }
  void setComputed(const Rect& rect, const Affine2& toScreen) {
    rect_ = rect;
    toScreen_ = toScreen;
  }

  // The rectangle and the map into the parent's units, for a parent rectangle `parent`.
  Rect rectIn(const Rect& parent) const;
  Affine2 localToParent(const Rect& parent) const;
  Affine3 localMatrix() const override;

  void Reflect(FieldVisitor& f) override;

 private:
  mutable TrsCache turn_;
  Rect rect_;
  Affine2 toScreen_;
};

RectTransform* RectTransformOf(const GameObject& object);

}  // namespace engine
