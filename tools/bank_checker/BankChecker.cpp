/*
 * Collects problems in question banks into one report. Each addBank() call parses a bank with the
 * game's reader, checks every question on its own and compares it with those of all banks added
 * before. The report and the tables of seen questions therefore grow from call to call. finish()
 * comes last, because its count checks need the totals of all banks.
 */
#include "tools/bank_checker/BankChecker.h"

#include <algorithm>

#include "engine/text/Utf8.h"
#include "game/core/QuestionBankReaders.h"

namespace Velquiz::BankChecker {
namespace {

// Matches the space and the ASCII codes 9 to 13, whatever the locale. Bytes of multi-byte UTF-8
// characters never match, so those characters stay whole.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Notes are left out, so a report with nothing but notes counts 0.
std::size_t Report::errorCount() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.error; }));
}

// A run of white space is only remembered, and one space is written when the next character
// arrives. "  New \t York " becomes "new york": the leading run is ignored because nothing is
// collected yet, and the trailing one is never written. Blank text gives an empty key.
std::string ComparisonKey(std::string_view text) {
  std::string collapsed;
  bool pendingSpace = false;
  for (char c : text) {
    if (IsSpace(c)) {
      pendingSpace = !collapsed.empty();
      continue;
    }
    if (pendingSpace) collapsed += ' ';
    pendingSpace = false;
    collapsed += c;
  }
  return engine::Utf8ToLower(collapsed);
}

Checker::Checker(Limits limits) : limits_(limits) {}

void Checker::addError(std::string where, std::string message) {
  report_.findings.push_back({true, std::move(where), std::move(message)});
}

// Banks may be added in any number, but their order matters: a repeat is reported at the later
// question and names the earlier one.
void Checker::addBank(std::string_view name, BankKind kind, std::string_view text) {
  const auto result = kind == BankKind::Json ? QuestionBankReaders::ReadJsonBank(name, text)
                                             : QuestionBankReaders::ReadCsvBank(name, text);
  const std::string bank(name);
  // Recorded even when no question was read, so the bank still appears in the report.
  report_.banks.push_back({bank, result.questions.size()});

  for (const auto& problem : result.problems) {
    std::string where = bank;
    // A problem without a positive line number concerns the bank as a whole, so only the name is
    // given.
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    addError(std::move(where), problem.message);
  }

  for (std::size_t index = 0; index < result.questions.size(); ++index) {
    const QuestionItem& item = result.questions[index];
    // Questions are counted from 1 among those the reader returned, which need not match line
    // numbers in the file.
    std::string where = bank + ": question " + std::to_string(index + 1);
    if (!item.QID.empty()) where += " (QID " + item.QID + ")";
    // Passes a copy of the place each time, as one question can have several errors.
    const auto error = [&](std::string message) { addError(where, std::move(message)); };

    const std::pair<const char*, const std::string*> fields[] = {{"QID", &item.QID},
                                                                 {"Difficulty", &item.Difficulty},
                                                                 {"Question", &item.Question},
                                                                 {"CORRECT", &item.CORRECT},
                                                                 {"WrongAnswer1", &item.WrongAnswer1},
                                                                 {"WrongAnswer2", &item.WrongAnswer2},
                                                                 {"WrongAnswer3", &item.WrongAnswer3}};
    // all_of is true for an empty range, so missing text and text of only white space are both
    // caught.
    for (const auto& [field, value] : fields)
      if (std::all_of(value->begin(), value->end(), IsSpace)) error(std::string(field) + " is empty");

    // An empty difficulty is already reported above and would otherwise get a second error as not
    // a number.
    if (!item.Difficulty.empty()) {
      const auto difficulty = ParseInteger(item.Difficulty);
      if (!difficulty)
        error("Difficulty " + Quoted(item.Difficulty) + " is not a number");
      else if (*difficulty < limits_.minDifficulty || *difficulty > limits_.maxDifficulty)
        error("difficulty " + std::to_string(*difficulty) + " is outside " + std::to_string(limits_.minDifficulty) +
              "-" + std::to_string(limits_.maxDifficulty) + " and never asked");
    }
    // Questions with errors are counted too, under the difficulty the game itself would use, so
    // finish() judges what the game will see.
    ++report_.perDifficulty[item.RankId()];
    ++report_.total;

    // Length is counted in characters and not bytes, so accented or Cyrillic text is not
    // penalised.
    if (const auto length = engine::Utf8Length(item.Question); length > limits_.maxQuestionLength)
      error("question is " + std::to_string(length) + " characters long (at most " +
            std::to_string(limits_.maxQuestionLength) + ")");
    const auto answers = item.GetAnswers();
    for (const auto& answer : answers)
      if (const auto length = engine::Utf8Length(answer); length > limits_.maxAnswerLength)
        error("answer " + Quoted(answer) + " is " + std::to_string(length) + " characters long (at most " +
              std::to_string(limits_.maxAnswerLength) + ")");

    // Each answer is compared only with those before it, so a pair is reported once. Three equal
    // answers give two errors, both naming the first, because the inner loop stops at its first
    // match.
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const std::string key = ComparisonKey(answers[i]);
      if (key.empty()) continue;  // reported as empty above
      for (std::size_t j = 0; j < i; ++j)
        if (ComparisonKey(answers[j]) == key) {
          error("answer " + Quoted(answers[i]) + " repeats " + Quoted(answers[j]));
          break;
        }
    }

    if (const std::string key = ComparisonKey(item.Question); !key.empty()) {
      // try_emplace leaves an existing entry as it is, so every later repeat points to the first
      // place and not to the one before it.
      const auto [it, added] = questionTexts_.try_emplace(key, Seen{where});
      if (!added) error("duplicate question " + Quoted(item.Question) + ", first in " + it->second.where);
    }
    // Semicolon banks number every asset from 1000 by design; JSON banks choose their QIDs,
    // and a repeated one shares its show history with the other question.
    if (kind == BankKind::Json && !item.QID.empty()) {
      const auto [it, added] = jsonQids_.try_emplace(item.QID, Seen{where});
      // Added as a note, so it does not raise errorCount().
      if (!added) report_.findings.push_back({false, where, "QID also used by " + it->second.where});
    }
  }
}

Report Checker::finish() {
  // Walks the wanted range and not the map, since a difficulty without questions has no entry
  // there. With the default minimum of 0 no count is too small, which turns the check off.
  for (std::int32_t d = limits_.minDifficulty; d <= limits_.maxDifficulty; ++d) {
    const auto it = report_.perDifficulty.find(d);
    const std::size_t count = it == report_.perDifficulty.end() ? 0 : it->second;
    if (count < limits_.minPerDifficulty)
      addError("all banks", "difficulty " + std::to_string(d) + " has " + std::to_string(count) +
                                " questions (at least " + std::to_string(limits_.minPerDifficulty) + ")");
  }
  if (report_.total < limits_.minTotal)
    addError("all banks", "there are " + std::to_string(report_.total) + " questions (at least " +
                              std::to_string(limits_.minTotal) + ")");
  // The report is moved out and everything gathered is cleared, so the checker can start again
  // with the same limits.
  Report done = std::move(report_);
  report_ = {};
  questionTexts_.clear();
  jsonQids_.clear();
  return done;
}

}  // namespace Velquiz::BankChecker
