#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace Velquiz {

// Which player switch an audio toggle stands for.
enum class SoundType { SOUNDS = 0, MUSIC = 1 };

std::string_view ToString(SoundType type);

// Stored as its number; scene files may also give the name ("MUSIC").
void from_json(const nlohmann::json& j, SoundType& type);
void to_json(nlohmann::json& j, SoundType type);

}  // namespace Velquiz
