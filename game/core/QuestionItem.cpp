/*
 * Maps QuestionItem to and from JSON through one table of keys and members, and parses the
 * integers that bank texts hold. The show-time methods keep nothing in the record: they pass its
 * QID to QuestionTimeController, so records with equal QIDs share one history entry.
 */
#include "game/core/QuestionItem.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "game/core/QuestionTimeController.h"

namespace Velquiz {
namespace {

// Keys and the fields they fill, in field order.
struct TextField {
  const char* key;
  std::string QuestionItem::*member;
};

// Both to_json and from_json walk this table, so a field added here is written and read alike. Key
// and member Сategory begin with the Cyrillic letter; retyped in Latin, the key would no longer
// match the banks.
constexpr TextField kTextFields[] = {
    {"QID", &QuestionItem::QID},
    {"Сategory", &QuestionItem::Сategory},
    {"Difficulty", &QuestionItem::Difficulty},
    {"Question", &QuestionItem::Question},
    {"CORRECT", &QuestionItem::CORRECT},
    {"WrongAnswer1", &QuestionItem::WrongAnswer1},
    {"WrongAnswer2", &QuestionItem::WrongAnswer2},
    {"WrongAnswer3", &QuestionItem::WrongAnswer3},
};

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::int32_t QuestionItem::RankId() const {
  // Once a number of 0 or more is cached, later changes to Difficulty go unseen. A negative one
  // fails this test like the unread mark -1, so it is parsed again on each call, with the same
  // result.
  if (_difficulty >= 0) return _difficulty;
  _difficulty = ParseInteger(Difficulty).value_or(0);
  return _difficulty;
}

std::array<std::string, 3> QuestionItem::incorrect_answers() const {
  return {WrongAnswer1, WrongAnswer2, WrongAnswer3};
}

std::array<std::string, 4> QuestionItem::GetAnswers() const {
  return {CORRECT, WrongAnswer1, WrongAnswer2, WrongAnswer3};
}

void QuestionItem::SetTimeShowedNow() const { QuestionTimeController::SetLastShow(QID); }

bool QuestionItem::IsAllowedByTime(int hours) const { return QuestionTimeController::IsOlderThan(QID, hours); }

std::int64_t QuestionItem::LastShowTime() const { return QuestionTimeController::GetLastShow(QID); }

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Also rejects a second sign: in "+-5" the part behind the plus is "-5", which from_chars below
  // would accept once the plus is gone.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // from_chars takes a minus sign but not a plus sign.
  if (text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 32 bits, such as 2147483648, ends here as out of range instead of wrapping.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void to_json(nlohmann::json& json, const QuestionItem& item) {
  json = nlohmann::json::object();
  for (const auto& field : kTextFields) json[field.key] = item.*field.member;
}

void from_json(const nlohmann::json& json, QuestionItem& item) {
  if (!json.is_object())
    throw nlohmann::json::type_error::create(302, std::string("question must be an object, but is ") + json.type_name(),
                                             &json);
  for (const auto& field : kTextFields) {
    const auto it = json.find(field.key);
    if (it == json.end()) continue;
    if (!it->is_string())
      throw nlohmann::json::type_error::create(302, std::string(field.key) + " must be text, but is " + it->type_name(),
                                               &json);
    item.*field.member = it->get<std::string>();
  }
}

}  // namespace Velquiz
