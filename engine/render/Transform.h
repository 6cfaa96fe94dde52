#pragma once

#include "engine/math/Affine3.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

// Position, rotation (Euler angles in degrees) and scale of an object relative to its parent.
// Objects without one sit where their parent is. UI objects use RectTransform instead.
class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 value) { setDrawn(localPosition_, value); }
  Vector3 localEulerAngles() const { return localEulerAngles_; }
  void setLocalEulerAngles(Vector3 value) { setDrawn(localEulerAngles_, value); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 value) { setDrawn(localScale_, value); }

  // In the world (composed with every ancestor's transform).
  Vector3 position() const;
  void setPosition(Vector3 value);
  void Translate(Vector3 delta) { setDrawn(localPosition_, localPosition_ + delta); }
  // Adds to the local Euler angles (degrees).
  void Rotate(Vector3 eulerDelta) { setDrawn(localEulerAngles_, localEulerAngles_ + eulerDelta); }

  // From this object's space to its parent's.
  virtual Affine3 localMatrix() const;
  Affine3 localToWorld() const;

  void Reflect(FieldVisitor& f) override;

 protected:
  Vector3 localPosition_;
  Vector3 localEulerAngles_;
  Vector3 localScale_ = Vector3::one();
  mutable TrsCache matrix_;
};

// The transform on an object, if it has one (a RectTransform counts).
Transform* TransformOf(const GameObject& object);

}  // namespace engine
