/*
 * Converts sound types to names and JSON, writing the number but reading either a number or an
 * exact name.
 */
#include "game/audio/SoundType.h"

#include <string>

namespace Velquiz {

std::string_view ToString(SoundType type) {
  switch (type) {
    case SoundType::SOUNDS: return "SOUNDS";
    case SoundType::MUSIC: return "MUSIC";
  }
  // Reached by values outside the enum, which the cast in from_json can produce.
  return "";
}

void from_json(const nlohmann::json& j, SoundType& type) {
  if (j.is_string()) {
    const auto name = j.get<std::string>();
    if (name == ToString(SoundType::SOUNDS)) {
      type = SoundType::SOUNDS;
    } else if (name == ToString(SoundType::MUSIC)) {
      type = SoundType::MUSIC;
    } else {
      throw std::invalid_argument("unknown sound type " + name);
    }
    return;
  }
  type = static_cast<SoundType>(j.get<int>());
}

void to_json(nlohmann::json& j, SoundType type) { j = static_cast<int>(type); }

}  // namespace Velquiz
