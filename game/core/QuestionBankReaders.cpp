/*
 * Turns the text of a question bank into QuestionItem records. ReadJsonBank tries the one-pass
 * reader first and falls back to ReadJsonBankPlain, which repairs keys, parses the text into a
 * tree and converts it; there a single bad record drops the whole bank. ReadCsvBank goes line by
 * line, so a bad line costs only itself, and it cleans its texts with NormalizeString instead of
 * decoding HTML references.
 */
#include "game/core/QuestionBankReaders.h"

#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/HtmlEntities.h"
#include "game/core/JsonBankFastReader.h"
#include "game/core/Questions.h"

namespace Velquiz::QuestionBankReaders {
namespace {

using Severity = BankProblem::Severity;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

BankReadResult ReadJsonBankPlain(std::string_view assetName, std::string_view text);

// The search resumes behind each hit in the source, so inserted text is not scanned again: with
// two quotes replaced by one, three in a row become two. `from` must not be empty, or the search
// would never advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

// Empty parts are kept: n separators give n + 1 parts, and an empty text gives one empty part, so
// a caller may read the first part unchecked. The views point into `text`, which has to outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos; pos = hit + 1)
    parts.push_back(text.substr(pos, hit - pos));
  parts.push_back(text.substr(pos));
  return parts;
}

struct TextPosition {
  std::size_t line;
  std::size_t column;
};

// 1-based line and column of a 0-based byte offset.
TextPosition PositionOf(std::string_view text, std::size_t offset) {
  const auto before = text.substr(0, std::min(offset, text.size()));
  const std::size_t lineStart = before.rfind('\n');
  return {1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
          lineStart == std::string_view::npos ? before.size() + 1 : before.size() - lineStart};
}

// nlohmann's message without its "[json.exception...] parse error at ...: " head, whose
// position refers to the wrapped text.
std::string ParseErrorDetail(const nlohmann::json::parse_error& error) {
  std::string_view what = error.what();
  if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  return std::string(what);
}

// Cuts behind the first "] ", which closes nlohmann's exception id:
// "[json.exception.type_error.302] QID must be text" becomes "QID must be text". A message without
// that mark is kept whole.
std::string TypeErrorDetail(const nlohmann::json::exception& error) {
  std::string_view what = error.what();
  if (const auto bracket = what.find("] "); bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
  return std::string(what);
}

BankReadResult BankError(std::string_view assetName, std::size_t line, const std::string& reason) {
  const std::string message = "### Question bank " + std::string(assetName) + " skipped: " + reason;
  engine::Log::error(message);
  BankReadResult result;
  result.problems.push_back({Severity::Error, line, message});
  return result;
}

}  // namespace

const char* ToString(BankProblem::Severity severity) {
  switch (severity) {
    case Severity::Silent: return "Silent";
    case Severity::Warning: return "Warning";
    case Severity::Error: return "Error";
  }
  return "Silent";
}

void FixQuestionStrings(QuestionItem& item) {
  for (std::string* text :
       {&item.Сategory, &item.Question, &item.CORRECT, &item.WrongAnswer1, &item.WrongAnswer2, &item.WrongAnswer3})
    *text = engine::DecodeHtmlEntities(*text);
}

BankReadResult ReadJsonBank(std::string_view assetName, std::string_view text) {
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the JSON.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // These questions get no FixQuestionStrings here, so the one-pass reader has to hand them over
  // with their character references already decoded.
  if (auto questions = ReadJsonBankFast(text)) return BankReadResult{std::move(*questions), {}};
  return ReadJsonBankPlain(assetName, text);
}

namespace {

// The bank as plainly written: key repair on the text, wrapping, a document tree, records.
// It decides (and reports) every bank the one-pass reader leaves to it.
BankReadResult ReadJsonBankPlain(std::string_view assetName, std::string_view text) {
  // The opening quote in the pattern ties the repair to the start of a JSON string; the same words
  // inside a sentence, with no quote before them, keep their space.
  const std::string fixed = ReplaceAll(text, "\"Wrong Answer", "\"WrongAnswer");
  const std::string wrapped = std::string(jsonStart) + fixed + "}";

  nlohmann::json json;
  // parse_error derives from nlohmann's general exception, so its handler has to come first; in
  // the other order the position would not be reported.
  try {
    json = nlohmann::json::parse(wrapped);
  } catch (const nlohmann::json::parse_error& error) {
    // error.byte counts from 1 in the wrapped text.
    const std::size_t offset = error.byte > jsonStart.size() ? error.byte - jsonStart.size() - 1 : 0;
    // The key repair removes spaces but no line breaks, so the line number also holds for the
    // asset.
    const auto [line, column] = PositionOf(fixed, offset);
    return BankError(assetName, line,
                     "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                         ParseErrorDetail(error));
  } catch (const nlohmann::json::exception& error) {
    // A number beyond the range of a double, for one.
    return BankError(assetName, 0, "not readable JSON: " + TypeErrorDetail(error));
  }

  // The prefix makes the whole text an object with "results"; the bank itself must be an array.
  const auto& results = json["results"];
  if (!results.is_array()) return BankError(assetName, 0, "the bank is not a JSON array of questions");
  Questions bank;
  bank.results.reserve(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Caught per record so that the message can name the question, counted from 1. The first
    // failure gives up the bank, including the questions already converted.
    try {
      bank.results.push_back(results[i].get<QuestionItem>());
    } catch (const nlohmann::json::exception& error) {
      return BankError(assetName, 0, "question " + std::to_string(i + 1) + ": " + TypeErrorDetail(error));
    }
  }

  for (auto& item : bank.results) FixQuestionStrings(item);
  return BankReadResult{std::move(bank.results), {}};
}

}  // namespace

std::string NormalizeString(std::string_view s) {
  // Doubled quotes are collapsed before the outer ones are stripped: "Big ""Ben"" tower", with its
  // outer quotes, first becomes "Big "Ben" tower" and then Big "Ben" tower. Spaces are trimmed in
  // between, because a space outside the quotes would hide them from the check below. A text of
  // nothing but spaces or quotes gives an empty string.
  std::string text = ReplaceAll(s, "\"\"", "\"");
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.front() == '"' && text.back() == '"') {
    const auto start = text.find_first_not_of('"');
    if (start == std::string::npos) return {};
    text = text.substr(start, text.find_last_not_of('"') - start + 1);
  }
  return text;
}

// The division cuts toward zero: score 75 gives 25 / 10 = 2. Scores outside 0 to 100 are not
// clamped, so 120 gives -2.
std::int32_t ConvertDifficulty(std::int32_t oldDiff) {
  // In 64 bits so that extreme scores cannot overflow; the quotient always fits.
  return static_cast<std::int32_t>((100 - static_cast<std::int64_t>(oldDiff)) / 10);
}

BankReadResult ReadCsvBank(std::string_view assetName, std::string_view text) {
  engine::Log::log("### Start parsing " + std::string(assetName));
  BankReadResult result;
  const auto lines = Split(text, '\n');
  for (std::size_t index = 1; index < lines.size(); ++index) {  // line 1 is the header
    const std::string_view line = lines[index];
    const std::size_t lineNumber = index + 1;
    // A line break at the very end of the text leaves an empty part behind it, which is not worth
    // a problem entry.
    if (line.empty()) continue;

    const auto fields = Split(line, ';');
    if (fields.size() != 7 || fields[0].empty()) {
      result.problems.push_back({Severity::Silent, lineNumber,
                                 fields[0].empty()
                                     ? std::string("the question field is empty")
                                     : "the line has " + std::to_string(fields.size()) + " fields instead of 7"});
      continue;
    }

    const auto warn = [&](const std::string& reason) {
      const std::string message =
          "### Skipped line " + std::to_string(lineNumber) + " of " + std::string(assetName) + ": " + reason;
      engine::Log::warning(message);
      result.problems.push_back({Severity::Warning, lineNumber, message});
    };
    // NormalizeString trims only spaces, so with Windows line ends a carriage return stays in this
    // last field; ParseInteger then skips it as white space.
    const std::string scoreText = NormalizeString(fields[6]);
    const auto score = ParseInteger(scoreText);
    if (!score) {
      warn("the difficulty score \"" + scoreText + "\" is not an integer");
      continue;
    }
    // Parsed without NormalizeString, so a number in quotes is refused. The range check keeps the
    // index into the four answers valid.
    const auto correctNumber = ParseInteger(fields[5]);
    if (!correctNumber || *correctNumber < 1 || *correctNumber > 4) {
      warn("the correct answer number \"" + std::string(fields[5]) + "\" is not 1 to 4");
      continue;
    }

    std::vector<std::string_view> answers(fields.begin() + 1, fields.begin() + 5);
    const std::string_view correct = answers[static_cast<std::size_t>(*correctNumber - 1)];
    // `correct` is a view of the asset's text, not of the vector, so it survives the erase. The
    // search goes by text: for A, B, B, C with answer 3 correct, the first B is removed, and the
    // wrong answers are still A, B, C.
    answers.erase(std::find(answers.begin(), answers.end(), correct));

    QuestionItem item;
    // Counts accepted questions, not lines: a skipped line uses up no number, but repairing it
    // later shifts the QIDs of the questions after it.
    item.QID = std::to_string(1000 + result.questions.size());
    item.Question = NormalizeString(fields[0]);
    item.Difficulty = std::to_string(ConvertDifficulty(*score));
    item.CORRECT = NormalizeString(correct);
    item.WrongAnswer1 = NormalizeString(answers[0]);
    item.WrongAnswer2 = NormalizeString(answers[1]);
    item.WrongAnswer3 = NormalizeString(answers[2]);
    result.questions.push_back(std::move(item));
  }
  return result;
}

}  // namespace Velquiz::QuestionBankReaders
