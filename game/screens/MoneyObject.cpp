/*
 * Starts each showing with a random pose and spin, then steers the body every frame until it drops
 * past HIDE_BELOW and switches itself off.
 */
#include "game/screens/MoneyObject.h"

#include "engine/core/Random.h"
#include "engine/render/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(Velquiz::MoneyObject, "MoneyObject")

namespace Velquiz {

void MoneyObject::Reflect(engine::FieldVisitor& fields) { fields("sin", sin); }

void MoneyObject::OnEnable() {
  // Looked up again at each showing; without a body both methods do nothing and the note never
  // hides itself.
  rb = gameObject().GetComponent<engine::Rigidbody>();
  auto* body = rb.get();
  if (!body) return;
  const float x = engine::Random::range(-360.0f, 360.0f);
  const float y = engine::Random::range(-360.0f, 360.0f);
  const float z = engine::Random::range(-360.0f, 360.0f);
  body->setRotation({x, y, z});
  body->AddTorque(engine::Vector3::up() * engine::Random::range(-360.0f, 360.0f));
}

void MoneyObject::Update() {
  auto* body = rb.get();
  if (!body) return;
  const float dt = engine::Time::deltaTime();
  // The velocity is replaced, not added to, so the fall does not speed up from frame to frame. A
  // positive sin drifts right, a negative one left.
  body->setVelocity(engine::Vector3::right() * sin * dt * 25.0f + engine::Vector3::down() * dt * 5.0f);
  // The position is not reset here: a note shown again while still below the limit hides on its
  // next update.
  if (body->position().y < HIDE_BELOW) gameObject().SetActive(false);
}

}  // namespace Velquiz
