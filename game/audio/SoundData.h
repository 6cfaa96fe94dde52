#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipJson.h"

namespace Velquiz {

// One clip of the audio controller, set in the scene: {"name", "clip", "volume"}.
struct SoundData {
  std::string name;
  engine::AudioClipPtr clip;
  float volume = 1.0f;  // 0..1
};

// Keys absent from the object keep their defaults.
inline void from_json(const nlohmann::json& j, SoundData& data) {
  if (!j.is_object()) return;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) data.name = it->get<std::string>();
  if (auto it = j.find("clip"); it != j.end()) data.clip = it->get<engine::AudioClipPtr>();
  if (auto it = j.find("volume"); it != j.end() && it->is_number()) data.volume = it->get<float>();
}

inline void to_json(nlohmann::json& j, const SoundData& data) {
  j = nlohmann::json{{"name", data.name}, {"clip", data.clip}, {"volume", data.volume}};
}

}  // namespace Velquiz
