#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

namespace Velquiz {

// Spins a screen element about the axis out of the screen (a glow, a ray).
class UIRotate final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rect;
  float speed = -20.0f;  // degrees per second

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Velquiz
