/*
 * Moves decorative bodies once per physics phase. Enabled bodies enter a shared list and leave it
 * when disabled; a callback registered at program start steps those that belong to the world being
 * updated. Forces and torques add up between steps and are used up by the next one, whereas
 * velocities persist.
 */
#include "engine/render/Rigidbody.h"

#include <algorithm>

#include "engine/render/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")

namespace engine {
namespace {

// One value for all worlds. As a function-local static it is ready even when used during static
// initialisation.
Vector3& gravityValue() {
  static Vector3 g{0.0f, -9.81f, 0.0f};
  return g;
}

// The enabled bodies of every world, in the order they were enabled.
std::vector<Rigidbody*>& enabledBodies() {
  // The pointers don't own the bodies; OnDisable has to take a body out before it is destroyed.
  static std::vector<Rigidbody*> bodies;
  return bodies;
}

// Bodies move in each world's physics step, before the frame is laid out and drawn.
const bool steppedEachFrame =
    (World::addModulePhase(FramePhase::Physics, [](World& world) { Rigidbody::StepAll(world, Time::deltaTime()); }),
     true);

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

// These are local angles, relative to the parent.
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
    // Forces are dropped even when nothing moves; otherwise they would pile up and hit at once
    // when the body is released.
    force_ = torque_ = {};
    return;
  }
  // The floor avoids dividing by a zero or negative mass.
  const float m = std::max(mass_, 1e-4f);
  // Gravity is not divided by mass, so heavy and light bodies fall alike: after 0.1 s from rest, y
  // velocity is -0.981.
  velocity_ += (force_ / m + (useGravity_ ? gravityValue() : Vector3{})) * dt;
  // Dividing by 1 + drag * dt slows the body without ever reversing it, however long the frame:
  // drag 2 over 0.5 s halves the velocity.
  velocity_ = velocity_ * (1.0f / (1.0f + drag_ * dt));
  angularVelocity_ += torque_ / m * dt;
  angularVelocity_ = angularVelocity_ * (1.0f / (1.0f + angularDrag_ * dt));
  force_ = torque_ = {};
  // Uses the velocity just updated, so a force already moves the body in this step.
  t->setPosition(t->position() + velocity_ * dt);
  t->Rotate(angularVelocity_ * dt);
}

void Rigidbody::OnEnable() { enabledBodies().push_back(this); }

void Rigidbody::OnDisable() { std::erase(enabledBodies(), this); }

void Rigidbody::StepAll(World& world, float dt) {
  if (enabledBodies().empty()) return;
  const auto bodies = enabledBodies();  // a body's step may enable or disable others
  // The list lookup comes first, so a body that has left since the copy was taken is never
  // dereferenced.
  for (Rigidbody* body : bodies)
    if (std::ranges::find(enabledBodies(), body) != enabledBodies().end() && &body->gameObject().world() == &world &&
        body->isActiveAndEnabled())
      body->step(dt);
}

// Waiting force and torque are not visited, just the settings and the two velocities.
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
