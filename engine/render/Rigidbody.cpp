#include "engine/render/Rigidbody.h"

#include <algorithm>

#include "engine/render/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/World.h"

VELQUIZ_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")

namespace engine {
namespace {

Vector3& gravityValue() {
  static Vector3 g{0.0f, -9.81f, 0.0f};
  return g;
}

}  // namespace

Vector3 Rigidbody::gravity() { return gravityValue(); }
void Rigidbody::setGravity(Vector3 value) { gravityValue() = value; }

void Rigidbody::Awake() {
  // A body moves a transform; give the object one if it has none.
  if (!TransformOf(gameObject())) gameObject().AddComponent<Transform>();
}

Vector3 Rigidbody::position() const {
  const Transform* t = TransformOf(gameObject());
  return t ? t->position() : Vector3{};
}

void Rigidbody::setPosition(Vector3 value) {
  if (Transform* t = TransformOf(gameObject())) t->setPosition(value);
}

Vector3 Rigidbody::rotation() const {
  const Transform* t = TransformOf(gameObject());
  return t ? t->localEulerAngles() : Vector3{};
}

void Rigidbody::setRotation(Vector3 eulerDegrees) {
  if (Transform* t = TransformOf(gameObject())) t->setLocalEulerAngles(eulerDegrees);
}

void Rigidbody::step(float dt) {
  Transform* t = TransformOf(gameObject());
  if (!t || isKinematic_ || dt <= 0.0f) {
    force_ = torque_ = {};
    return;
  }
  const float m = std::max(mass_, 1e-4f);
  velocity_ += (force_ / m + (useGravity_ ? gravityValue() : Vector3{})) * dt;
  velocity_ = velocity_ * (1.0f / (1.0f + drag_ * dt));
  angularVelocity_ += torque_ / m * dt;
  angularVelocity_ = angularVelocity_ * (1.0f / (1.0f + angularDrag_ * dt));
  force_ = torque_ = {};
  t->setPosition(t->position() + velocity_ * dt);
  t->Rotate(angularVelocity_ * dt);
}

void Rigidbody::StepAll(World& world, float dt) {
  for (auto& body : world.FindObjectsOfType<Rigidbody>())
    if (body && body->isActiveAndEnabled()) body->step(dt);
}

void Rigidbody::Reflect(FieldVisitor& f) {
  f("mass", mass_);
  f("drag", drag_);
  f("angularDrag", angularDrag_);
  f("useGravity", useGravity_);
  f("isKinematic", isKinematic_);
  f("velocity", velocity_);
  f("angularVelocity", angularVelocity_);
}

}  // namespace engine
