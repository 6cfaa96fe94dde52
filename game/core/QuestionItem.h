#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Velquiz {

// One question of the bank. The text fields are also the JSON keys of a JSON bank.
struct QuestionItem {
  std::string QID;
  std::string Сategory;  // first letter is U+0421 CYRILLIC CAPITAL LETTER ES, as in the JSON key
  std::string Difficulty;
  std::string Question;
  std::string CORRECT;
  std::string WrongAnswer1;
  std::string WrongAnswer2;
  std::string WrongAnswer3;

  // Parsed `Difficulty`, cached because level generation scans the bank many times.
  // -1 until first read; never part of a bank.
  mutable std::int32_t _difficulty = -1;

  // `Difficulty` as a number; 0 when it is not a decimal integer.
  std::int32_t RankId() const;
  // A copy: writing into it leaves the record unchanged.
  std::array<std::string, 3> incorrect_answers() const;
  // The correct answer first, then the three wrong ones.
  std::array<std::string, 4> GetAnswers() const;

  // Question history by QID (QuestionTimeController).
  // Records this question as shown now.
  void SetTimeShowedNow() const;
  // Never shown, or last shown more than `hours` hours ago.
  bool IsAllowedByTime(int hours) const;
  // Last show time in the binary date-time form; 0 when never shown.
  std::int64_t LastShowTime() const;
};

// A decimal integer as bank texts write it: optional white space around, optional sign.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// JSON mapping by exact field name. Keys that are absent leave the field as it is, unknown
// keys are ignored; a value that is not text raises nlohmann::json::type_error.
void to_json(nlohmann::json& json, const QuestionItem& item);
void from_json(const nlohmann::json& json, QuestionItem& item);

}  // namespace Velquiz
