/*
 * Turns the object's RectTransform a little each frame; without one, nothing happens.
 */
#include "game/screens/UIRotate.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Velquiz::UIRotate, "UIRotate")

namespace Velquiz {

void UIRotate::Reflect(engine::FieldVisitor& fields) { fields("speed", speed); }

void UIRotate::Awake() {
  if (auto* found = engine::RectTransformOf(gameObject())) rect = found->selfRef<engine::RectTransform>();
}

void UIRotate::Update() {
  // Scaling by frame time keeps the speed independent of the frame rate: -20 over 0.05 s turns it
  // by -1 degree.
  if (auto* r = rect.get()) r->Rotate({0.0f, 0.0f, speed * engine::Time::deltaTime()});
}

}  // namespace Velquiz
