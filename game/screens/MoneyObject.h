#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}

namespace Velquiz {

// A decorative bank note: shown, it takes a random tumble and drifts down (sideways by
// `sin`), and hides itself once it has fallen below the scene.
class MoneyObject final : public engine::Component {
 public:
  static constexpr float HIDE_BELOW = -10.0f;

  engine::Ref<engine::Rigidbody> rb;
  float sin = 0.0f;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace Velquiz
