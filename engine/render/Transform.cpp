/*
 * Works out an object's place in the world by walking up its ancestors, and undoes that walk to
 * put an object at a world position. The composed matrix isn't stored: a call multiplies the local
 * matrices again, so a moved parent shows at the next read. Ancestors without a Transform add
 * nothing to the product.
 */
#include "engine/render/Transform.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(engine::Transform, "Transform")

namespace engine {

Transform* TransformOf(const GameObject& object) {
  // A destroyed Transform still in the list is passed over, so a live one after it can be found.
  for (const auto& c : object.components())
    if (auto* t = component_cast<Transform>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}

Affine3 Transform::localMatrix() const { return matrix_.get(localPosition_, localEulerAngles_, localScale_); }

Affine3 Transform::localToWorld() const {
  Affine3 m = localMatrix();
  for (const GameObject* p = gameObject().parent(); p; p = p->parent())
    if (const Transform* t = TransformOf(*p)) m = t->localMatrix() * m;
  return m;
}

Vector3 Transform::position() const { return localToWorld().t; }

void Transform::setPosition(Vector3 value) {
  Affine3 parentToWorld;
  for (const GameObject* p = gameObject().parent(); p; p = p->parent())
    if (const Transform* t = TransformOf(*p)) parentToWorld = t->localMatrix() * parentToWorld;
  // Solve parent * local = value for the translation part only.
  const Vector3 offset = value - parentToWorld.t;
  // Invert the 3x3 linear part by Cramer's rule.
  const auto& m = parentToWorld.m;
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                    m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
                    m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
  // A parent scaled to 0 on one axis has no inverse, so the position is left unchanged.
  if (det == 0.0f) return;
  // The matrix is indexed column first; putting offset in column `col` and dividing by det gives
  // that coordinate. With a parent at x = 10 scaled by 2 on all axes, a value of x = 14 gives
  // offset 4 and local x 2.
  auto solve = [&](int col) {
    float c[3][3];
    for (int i = 0; i < 3; ++i)
      for (int r = 0; r < 3; ++r) c[i][r] = m[i][r];
    c[col][0] = offset.x;
    c[col][1] = offset.y;
    c[col][2] = offset.z;
    return (c[0][0] * (c[1][1] * c[2][2] - c[2][1] * c[1][2]) - c[1][0] * (c[0][1] * c[2][2] - c[2][1] * c[0][2]) +
            c[2][0] * (c[0][1] * c[1][2] - c[1][1] * c[0][2])) /
           det;
  };
  setLocalPosition(Vector3{solve(0), solve(1), solve(2)});
}

void Transform::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
