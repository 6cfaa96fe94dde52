#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// A simple body for decoration: it moves its object's transform by its velocity and turns it
// by its angular velocity, once per frame after the per-frame steps. No collisions.
// Angular quantities are in degrees; the body's inertia equals its mass.
class Rigidbody : public Component {
 public:
  Vector3 velocity() const { return velocity_; }
  void setVelocity(Vector3 value) { velocity_ = value; }
  Vector3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vector3 value) { angularVelocity_ = value; }
  float mass() const { return mass_; }
  void setMass(float value) { mass_ = value; }
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool value) { useGravity_ = value; }
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool value) { isKinematic_ = value; }

  // Applied over the next step.
  void AddForce(Vector3 force) { force_ += force; }
  void AddTorque(Vector3 torque) { torque_ += torque; }
  // The object's world position and its Euler angles.
  Vector3 position() const;
  void setPosition(Vector3 value);
  Vector3 rotation() const;
  void setRotation(Vector3 eulerDegrees);

  static Vector3 gravity();
  static void setGravity(Vector3 value);

  // One step of every active body of the world (the UI runtime calls it each frame).
  static void StepAll(World& world, float deltaTime);
  void step(float deltaTime);

  void Reflect(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  Vector3 force_;
  Vector3 torque_;
};

}  // namespace engine
