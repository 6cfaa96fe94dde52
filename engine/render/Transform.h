#pragma once

#include "engine/math/Affine3.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/DrawnProperty.h"

namespace engine {

class GameObject;

// Position, rotation (Euler angles in degrees) and scale of an object relative to its parent.
// Objects without one sit where their parent is. UI objects use RectTransform instead.
class Transform : public Component {
  ENGINE_DRAWN_PROPERTIES(Transform, Component)
  ENGINE_DRAWN(Vector3, localPosition, setLocalPosition, Vector3{})
  ENGINE_DRAWN(Vector3, localEulerAngles, setLocalEulerAngles, Vector3{})
  ENGINE_DRAWN(Vector3, localScale, setLocalScale, Vector3::one())

 public:
  // In the world (composed with every ancestor's transform).
  Vector3 position() const;
  void setPosition(Vector3 value);
  void Translate(Vector3 delta) { setLocalPosition(localPosition_ + delta); }
  // Adds to the local Euler angles (degrees).
  void Rotate(Vector3 eulerDelta) { setLocalEulerAngles(localEulerAngles_ + eulerDelta); }

  // From this object's space to its parent's.
  virtual Affine3 localMatrix() const;
  Affine3 localToWorld() const;

  void Reflect(FieldVisitor& f) override;

 protected:
  mutable TrsCache matrix_;
};

// The transform on an object, if it has one (a RectTransform counts).
Transform* TransformOf(const GameObject& object);

}  // namespace engine
