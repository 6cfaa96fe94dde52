#pragma once

#include <optional>
#include <string>

#include "game/localization/ComponentLocalizator.h"

namespace NimbLocalization {

// A localizator of a picture: the key's picture set gives the picture of the language (or its
// first picture). No key, no set or no picture leaves the widget as it is.
class ImageLocalizator : public ComponentLocalizator {
 public:
  using ComponentLocalizator::Translate;
  void Translate(SystemLanguage lang) override;

  // The picture of `lang` from the key's set; nothing when there is none.
  std::optional<std::string> LoadLocalizedSprite(SystemLanguage lang);

  // The sprite name of the widget; empty (and writing does nothing) when there is no widget.
  virtual std::string sprite() = 0;
  virtual void setSprite(std::string value) = 0;
};

}  // namespace NimbLocalization
