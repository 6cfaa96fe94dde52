#pragma once

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"

// A clip is stored in scene files by its asset name under assets/audio ("click" for
// "audio/click.wav"); null or an unknown name is no clip.
template <>
struct nlohmann::adl_serializer<engine::AudioClipPtr> {
  static void to_json(json& j, const engine::AudioClipPtr& clip) {
    if (clip) {
      j = clip->name();
    } else {
      j = nullptr;
    }
  }
  static void from_json(const json& j, engine::AudioClipPtr& clip) {
    clip = j.is_string() ? engine::AudioClip::Load(j.get<std::string>()) : nullptr;
  }
};
