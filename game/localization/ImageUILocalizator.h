#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/localization/ImageLocalizator.h"

namespace engine {
class Image;
}

namespace NimbLocalization {

// Localizes the picture of the UI image on the same object.
class ImageUILocalizator final : public ImageLocalizator {
 public:
  // Both look the widget up while none is kept.
  std::string sprite() override;
  void setSprite(std::string value) override;

 private:
  engine::Image* widget();

  engine::Ref<engine::Image> _img;
};

}  // namespace NimbLocalization
