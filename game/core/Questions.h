#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/QuestionItem.h"

namespace Velquiz {

// What one JSON bank parses into once wrapped: {"response_code":0,"results":[...]}.
struct Questions {
  std::int32_t response_code = 0;  // always 0, read by nobody
  std::vector<QuestionItem> results;
};

inline void to_json(nlohmann::json& json, const Questions& questions) {
  json = nlohmann::json{{"response_code", questions.response_code}, {"results", questions.results}};
}

// Absent keys leave the fields as they are; wrong types raise nlohmann::json::type_error.
inline void from_json(const nlohmann::json& json, Questions& questions) {
  if (!json.is_object())
    throw nlohmann::json::type_error::create(302, std::string("bank must be an object, but is ") + json.type_name(),
                                             &json);
  if (const auto it = json.find("response_code"); it != json.end()) it->get_to(questions.response_code);
  if (const auto it = json.find("results"); it != json.end()) it->get_to(questions.results);
}

}  // namespace Velquiz
