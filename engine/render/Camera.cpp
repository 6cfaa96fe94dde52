/*
 * Finds the camera a world is seen through and turns its size and its object's position into the
 * map from world units to screen pixels.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/render/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(engine::Camera, "Camera")

namespace engine {

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Camera* Camera::main() {
  World* world = World::currentOrNull();
  if (!world) return nullptr;
  return world->FindObjectOfType<Camera>().get();
}

Affine2 Camera::worldToScreen(const Camera* camera, int screenWidth, int screenHeight) {
  // The floor keeps the division below finite when the size is zero or negative.
  const float size = camera ? std::max(1e-3f, camera->orthographicSize_) : 5.0f;
  Vector2 center;
  if (camera)
    if (const Transform* t = TransformOf(camera->gameObject())) center = t->position().xy();
  // Size 5 on 1080 rows gives 108 pixels per unit, so one unit above the centre lands at y = 540 -
  // 108 = 432.
  const float ppu = static_cast<float>(screenHeight) / (2.0f * size);
  // y up in the world, down on the screen.
  return {ppu, 0, 0, -ppu, screenWidth * 0.5f - center.x * ppu, screenHeight * 0.5f + center.y * ppu};
}

void Camera::Reflect(FieldVisitor& f) { drawnProperties().reflect(*this, f); }

}  // namespace engine
