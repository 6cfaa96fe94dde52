#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/QuestionItem.h"

// Readers of the two question bank formats, as pure functions of an asset's name and text so
// that the game, the bank checker and the tests share them. They write the game's log lines
// (engine log) and also return every problem, including the lines skipped without a log line.
namespace Velquiz::QuestionBankReaders {

// Why a line, or a whole bank, was not read.
struct BankProblem {
  enum class Severity { Silent, Warning, Error };  // Silent: skipped without a log line
  Severity severity = Severity::Silent;
  std::size_t line = 0;  // 1-based line in the asset; 0 when it concerns the whole bank
  std::string message;
};
const char* ToString(BankProblem::Severity severity);

struct BankReadResult {
  std::vector<QuestionItem> questions;  // in file order
  std::vector<BankProblem> problems;
};

// The prefix that turns a JSON bank (an array of questions) into a `Questions` record.
inline constexpr std::string_view jsonStart = "{\"response_code\":0,\"results\":";

// JSON bank: an array of question objects. Keys "Wrong Answer1".."Wrong Answer3" are read as
// "WrongAnswer1".."WrongAnswer3"; HTML character references are decoded in every text but
// `QID` and `Difficulty`. A bank that does not parse, or whose values are not texts, yields
// no question and one error (logged with the asset name).
BankReadResult ReadJsonBank(std::string_view assetName, std::string_view text);
// Decodes HTML character references in `Сategory`, `Question`, `CORRECT` and the wrong answers.
void FixQuestionStrings(QuestionItem& item);

// Semicolon bank: a header line, then "question;answer1;..;answer4;correct number;score" per
// line. Logs "### Start parsing " + asset name. Lines whose first field is empty or that do
// not have exactly seven fields are skipped silently; a correct number outside 1..4 or a
// score that is not an integer skips the line with a warning. QIDs count from "1000" per asset.
BankReadResult ReadCsvBank(std::string_view assetName, std::string_view text);
// Collapses doubled quotes, trims spaces, then strips every quote at both ends of a quoted text.
std::string NormalizeString(std::string_view s);
// The game difficulty (0..10 for scores 100..0) of a bank's difficulty score.
std::int32_t ConvertDifficulty(std::int32_t oldDiff);

}  // namespace Velquiz::QuestionBankReaders
