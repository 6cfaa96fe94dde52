#include "game/localization/ImageLocalizator.h"

#include "engine/core/Log.h"
#include "game/localization/TexData.h"

namespace NimbLocalization {

void ImageLocalizator::Translate(SystemLanguage lang) {
  if (auto picture = LoadLocalizedSprite(lang)) setSprite(std::move(*picture));
}

std::optional<std::string> ImageLocalizator::LoadLocalizedSprite(SystemLanguage lang) {
  if (_key.empty()) {
    engine::Log::error("Invalid empty key");
    return std::nullopt;
  }
  // Loaded for this translation only: the set is dropped on return and nothing keeps it, which
  // is all the releasing of unused assets that this engine needs.
  auto set = TexData::Load(std::string(TexData::PATH_DIRECTORY) + _key);
  if (!set) {
    engine::Log::error("No asset for " + _key);
    return std::nullopt;
  }
  std::string picture = set->GetTex(lang).sprite;
  if (picture.empty()) return std::nullopt;
  return picture;
}

}  // namespace NimbLocalization
