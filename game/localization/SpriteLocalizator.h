#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/localization/ImageLocalizator.h"

namespace engine {
class SpriteRenderer;
}

namespace NimbLocalization {

// Localizes the picture of the sprite renderer on the same object.
class SpriteLocalizator final : public ImageLocalizator {
 public:
  // Both look the renderer up while none is kept.
  std::string sprite() override;
  void setSprite(std::string value) override;

 private:
  engine::SpriteRenderer* renderer();

  engine::Ref<engine::SpriteRenderer> _sr;
};

}  // namespace NimbLocalization
