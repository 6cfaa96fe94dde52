/*
 * Connects picture localization to the Image on the same object, which is looked up on first use
 * and then kept in a reference.
 */
#include "game/localization/ImageUILocalizator.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER_COMPONENT(NimbLocalization::ImageUILocalizator, "ImageUILocalizator")

namespace NimbLocalization {

engine::Image* ImageUILocalizator::widget() {
  if (!_img) _img = gameObject().GetComponent<engine::Image>();
  return _img.get();
}

std::string ImageUILocalizator::sprite() {
  auto* img = widget();
  // A missing widget reads silently as an empty name; only writing logs a warning.
  return img ? img->sprite() : std::string();
}

void ImageUILocalizator::setSprite(std::string value) {
  if (auto* img = widget()) {
    img->setSprite(std::move(value));
  } else {
    engine::Log::warning("ImageUILocalizator on " + gameObject().path() + " has no Image widget");
  }
}

}  // namespace NimbLocalization
