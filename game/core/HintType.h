#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace Velquiz {

// The four hints: 50:50, ask the expert, the audience poll, swap the question.
enum class HintType : int { Half = 1, Savante = 2, Audience = 3, Another = 4 };

std::string_view ToString(HintType type);

// Stored as its number; scene files may also give the name ("Audience").
void from_json(const nlohmann::json& j, HintType& type);
void to_json(nlohmann::json& j, HintType type);

}  // namespace Velquiz
