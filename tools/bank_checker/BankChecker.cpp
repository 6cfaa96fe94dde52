/*
 * Checks question banks and collects findings and figures for each language. Adding a bank checks
 * its questions one by one and stores them under the language code; finishing then runs the checks
 * that need all of a language's questions together, such as duplicates, counts, shares and
 * anchors. Text fitting happens while a bank is added, so the question screen must be set before
 * the banks, whereas anchors are first used when finishing. Finishing hands over the report and
 * forgets the banks, but keeps the limits, the screen and the anchors for another round.
 */
#include "tools/bank_checker/BankChecker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/text/HtmlEntities.h"
#include "engine/text/Utf8.h"
#include "game/core/QuestionBankReaders.h"
#include "tools/bank_checker/TextRules.h"

namespace Velquiz::BankChecker {
namespace {

// Covers the space and the ASCII range from tab to carriage return, whatever the locale. Bytes of
// multi-byte UTF-8 characters never match, so a no-break space counts as text.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// A count out of nothing gives 0.0 % instead of a division by zero; 1 of 3 gives 33.3 %.
std::string Percent(std::size_t count, std::size_t of) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%",
                of == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(of));
  return text;
}

std::string PercentOf(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%g %%", std::round(share * 1000.0) / 10.0);
  return text;
}

// The ids of the questions, joined for a message.
std::string IdList(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) out += (out.empty() ? "" : ", ") + id;
  return out;
}

// Category names (folded) that count as entertainment or sport, in the shipped languages.
bool IsPopularCategory(std::string_view category) {
  static const std::set<std::string, std::less<>> names = {
      "entertainment", "film",        "films",         "movies",      "cinema", "tv",           "television",
      "music",         "games",       "video",         "sport",       "sports", "unterhaltung", "fernsehen",
      "musik",         "spiele",      "kino",          "развлечения", "кино",   "телевидение",  "тв",
      "музыка",        "игры",        "спорт",         "розваги",     "кіно",   "телебачення",  "музика",
      "ігри",          "videospiele", "computerspiele"};
  // One listed word is enough, but it must match as a whole word: "film" counts, a longer word
  // that merely contains it does not.
  const auto words = SplitWords(FoldedText(category));
  return std::any_of(words.begin(), words.end(), [](const std::string& word) { return names.count(word) > 0; });
}

// The texts of a JSON bank as written, before entity decoding, by question; empty when the
// bank does not parse (the reader reports that).
std::vector<std::array<std::string, 5>> RawJsonTexts(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::array<std::string, 5>> raw;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) return raw;
  // Returns the value of the first key that holds a text, which lets the wrong answers be spelled
  // with or without a space in the key.
  const auto field = [](const nlohmann::json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
      if (const auto it = object.find(key); it != object.end() && it->is_string()) return it->get<std::string>();
    return std::string();
  };
  for (const auto& object : json) {
    // One entry that is not an object discards all texts, because positions could then no longer
    // be relied on to match the reader's questions.
    if (!object.is_object()) return {};
    raw.push_back({field(object, {"Question"}), field(object, {"CORRECT"}),
                   field(object, {"WrongAnswer1", "Wrong Answer1"}), field(object, {"WrongAnswer2", "Wrong Answer2"}),
                   field(object, {"WrongAnswer3", "Wrong Answer3"})});
  }
  return raw;
}

// Counts from 1 for the reader of the message: index 0 with the QID 17 becomes "bank: question 1
// (QID 17)".
std::string WhereOf(const std::string& bank, std::size_t index, const QuestionItem& item) {
  std::string where = bank + ": question " + std::to_string(index + 1);
  if (!item.QID.empty()) where += " (QID " + item.QID + ")";
  return where;
}

// How a question is named in lists: its QID, else its place.
std::string IdOf(const std::string& where, const QuestionItem& item) { return item.QID.empty() ? where : item.QID; }

}  // namespace

std::size_t Report::errorCount() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.error; }));
}

// Makes texts comparable regardless of case and spacing: "  New   York " becomes "new york".
// Punctuation stays, so "Yes" and "Yes!" remain different.
std::string ComparisonKey(std::string_view text) {
  std::string collapsed;
  bool pendingSpace = false;
  for (char c : text) {
    if (IsSpace(c)) {
      // A space is only noted here and written before the next visible character. Leading spaces
      // are therefore never noted and trailing ones never written.
      pendingSpace = !collapsed.empty();
      continue;
    }
    if (pendingSpace) collapsed += ' ';
    pendingSpace = false;
    collapsed += c;
  }
  return engine::Utf8ToLower(collapsed);
}

// Takes the language from a prefix of two lower-case letters, else from the folder:
// "de_history.csv" gives "de", "banks/fr/questions.json" gives "fr", and a bare "questions.json"
// gives "?". The stem "en" alone is too short for the prefix rule, so its folder decides.
std::string LanguageOf(std::string_view path) {
  const std::filesystem::path file{std::string(path)};
  const std::string stem = file.stem().string();
  const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (stem.size() >= 3 && isLower(stem[0]) && isLower(stem[1]) && (stem[2] == '_' || stem[2] == '-'))
    return stem.substr(0, 2);
  const std::string folder = file.parent_path().filename().string();
  return folder.empty() ? "?" : folder;
}

Checker::Checker(Limits limits) : limits_(std::move(limits)) {}
Checker::~Checker() = default;

// Keeps the rule that a fitter is present only when a screen is set too, which addBank relies on
// when it reads the screen. If the fonts fail, the error is recorded once and the fitter is
// dropped, so texts go unmeasured.
void Checker::setQuestionScreen(const QuestionScreen& screen) {
  fitter_ = std::make_unique<TextFitter>();
  if (!fitter_->available()) {
    addError("fonts", "the game's fonts cannot be opened, so texts cannot be measured");
    fitter_.reset();
    return;
  }
  screen_ = screen;
}

void Checker::addFinding(bool error, std::string where, std::string message) {
  report_.findings.push_back({error, std::move(where), std::move(message)});
}

void Checker::addError(std::string where, std::string message) {
  addFinding(true, std::move(where), std::move(message));
}

// The flag is separate from the set, so even an empty set turns the anchor check on.
void Checker::setAnchors(AnchorSet anchors) {
  anchors_ = std::move(anchors);
  anchorsGiven_ = true;
}

// The checks of a question are independent, so one question can produce several findings. It is
// stored at the end even when it has errors, and so still counts in the totals, shares and
// duplicate search of its language.
void Checker::addBank(std::string_view name, BankKind kind, std::string_view text, std::string_view languageCode) {
  const auto result = kind == BankKind::Json ? QuestionBankReaders::ReadJsonBank(name, text)
                                             : QuestionBankReaders::ReadCsvBank(name, text);
  const std::string bank(name);
  const std::string code(languageCode);
  report_.banks.push_back({bank, result.questions.size()});
  // The language comes into being with its first bank, even one without a readable question, so
  // finish reports on it and its missing questions.
  Language& language = languages_[code];
  ++language.banks;

  for (const auto& problem : result.problems) {
    std::string where = bank;
    // Only a positive line number is added; other problems name just the bank.
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    addError(std::move(where), problem.message);
  }

  const auto raw = kind == BankKind::Json ? RawJsonTexts(text) : std::vector<std::array<std::string, 5>>{};
  for (std::size_t index = 0; index < result.questions.size(); ++index) {
    const QuestionItem& item = result.questions[index];
    const std::string where = WhereOf(bank, index, item);
    const auto error = [&](std::string message) { addError(where, std::move(message)); };

    const std::pair<const char*, const std::string*> fields[] = {{"QID", &item.QID},
                                                                 {"Difficulty", &item.Difficulty},
                                                                 {"Question", &item.Question},
                                                                 {"CORRECT", &item.CORRECT},
                                                                 {"WrongAnswer1", &item.WrongAnswer1},
                                                                 {"WrongAnswer2", &item.WrongAnswer2},
                                                                 {"WrongAnswer3", &item.WrongAnswer3}};
    // all_of is true for an empty text, so this catches missing and blank values alike.
    for (const auto& [field, value] : fields)
      if (std::all_of(value->begin(), value->end(), IsSpace)) error(std::string(field) + " is empty");

    if (!item.Difficulty.empty()) {
      const auto difficulty = ParseInteger(item.Difficulty);
      if (!difficulty)
        error("Difficulty " + Quoted(item.Difficulty) + " is not a number");
      else if (*difficulty < limits_.minDifficulty || *difficulty > limits_.maxDifficulty)
        error("difficulty " + std::to_string(*difficulty) + " is outside " + std::to_string(limits_.minDifficulty) +
              "-" + std::to_string(limits_.maxDifficulty) + " and never asked");
    }

    // Lengths are in characters, not bytes: "Київ" counts as 4, although it takes 8 bytes in
    // UTF-8.
    if (const auto length = engine::Utf8Length(item.Question); length > limits_.maxQuestionLength)
      error("question is " + std::to_string(length) + " characters long (at most " +
            std::to_string(limits_.maxQuestionLength) + ")");
    const auto answers = item.GetAnswers();
    for (const auto& answer : answers) {
      const auto length = engine::Utf8Length(answer);
      // An answer gets at most one length finding: an error above the maximum, otherwise a warning
      // above the ideal length.
      if (length > limits_.maxAnswerLength)
        error("answer " + Quoted(answer) + " is " + std::to_string(length) + " characters long (at most " +
              std::to_string(limits_.maxAnswerLength) + ")");
      else if (length > limits_.idealAnswerLength)
        addFinding(false, where,
                   "answer " + Quoted(answer) + " is " + std::to_string(length) + " characters long (ideally at most " +
                       std::to_string(limits_.idealAnswerLength) + ")");
    }

    // Zero means not measured. The sizes stay zero without a fitter, and also when a text fits on
    // none of the checked screens.
    float questionSize = 0, answerSize = 0;
    if (fitter_) {
      // Keeps the smallest size over the screens; the first measured size replaces the zero, which
      // std::min alone would hold on to.
      const auto smaller = [](float& smallest, float size) {
        smallest = smallest == 0 ? size : std::min(smallest, size);
      };
      for (const auto& [width, height] : kCheckedScreens) {
        const float scale = ScreenScale(width, height);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        if (item.Question.empty()) continue;
        if (const auto fitted = fitter_->fit(item.Question, screen_->question, scale))
          smaller(questionSize, *fitted);
        else
          error("question does not fit the question card at " + size + " (the game would cut it short)");
        for (const auto& answer : answers) {
          if (answer.empty()) continue;
          if (const auto fitted = fitter_->fit(answer, screen_->answer, scale))
            smaller(answerSize, *fitted);
          else
            error("answer " + Quoted(answer) + " does not fit its button at " + size +
                  " (the game would cut it short)");
        }
      }
    }

    // Compares each answer with the ones before it and stops at the first match, so three equal
    // answers give two errors, both naming the first of them.
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const std::string key = ComparisonKey(answers[i]);
      if (key.empty()) continue;  // reported as empty above
      for (std::size_t j = 0; j < i; ++j)
        if (ComparisonKey(answers[j]) == key) {
          error("answer " + Quoted(answers[i]) + " repeats " + Quoted(answers[j]));
          break;
        }
    }

    // The HTML check needs the texts as they stand in the bank. Those of a JSON bank are matched
    // by position, which holds only if the reader kept as many questions as the file has entries;
    // otherwise five empty texts stand in, and only the decoded texts below can still show a tag.
    const std::array<std::string, 5> written =
        kind == BankKind::Csv ? std::array<std::string, 5>{item.Question, item.CORRECT, item.WrongAnswer1,
                                                           item.WrongAnswer2, item.WrongAnswer3}
        : index < raw.size() && raw.size() == result.questions.size() ? raw[index]
                                                                      : std::array<std::string, 5>{};
    // The order must be that of the written texts, since both lists are read with the same index.
    const std::array<const std::string*, 5> shown{&item.Question, &item.CORRECT, &item.WrongAnswer1, &item.WrongAnswer2,
                                                  &item.WrongAnswer3};
    // Stops at the first bad text, so a question gets at most one HTML error.
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (const auto problem = HtmlProblem(written[i], kind == BankKind::Json)) {
        error(Quoted(written[i]) + " " + *problem);
        break;
      }
      // The question screen reads rich text, so "&lt;b&gt;" decoded is a tag too.
      if (HoldsTag(*shown[i])) {
        error(Quoted(written[i]) + " shows an HTML tag once decoded");
        break;
      }
    }

    // Only the first repeated word is named, however many there are.
    if (const auto repeated =
            RepeatedWords(item.Question, item.CORRECT, {item.WrongAnswer1, item.WrongAnswer2, item.WrongAnswer3}, code);
        !repeated.empty())
      error("right answer " + Quoted(item.CORRECT) + " repeats " + Quoted(repeated.front()) + " of the question");

    language.entries.push_back({where, kind, item, questionSize, answerSize});
  }
}

// Judges the questions of all banks of one language together and adds its summary to the report.
// The first loops compare questions with each other, the next one collects figures and ids, and
// the limits are applied only after that, once the figures are complete.
void Checker::finishLanguage(const std::string& code, const Language& language) {
  LanguageReport summary;
  summary.language = code;
  summary.banks = language.banks;
  summary.total = language.entries.size();
  const std::string whole = code + " (all banks)";

  // Ids and duplicate texts.
  std::unordered_map<std::string, std::string> ids, texts;
  for (const auto& entry : language.entries) {
    const QuestionItem& item = entry.item;
    if (!item.QID.empty()) {
      // The map keeps the place of the first use, so a third question with the same id also points
      // to the first one.
      const auto [it, added] = ids.try_emplace(item.QID, entry.where);
      if (!added) addError(entry.where, "QID also used by " + it->second);
    }
    if (const std::string key = FoldedText(item.Question); !key.empty()) {
      const auto [it, added] = texts.try_emplace(key, entry.where);
      if (!added) addError(entry.where, "duplicate question " + Quoted(item.Question) + ", first in " + it->second);
    }
  }

  // Near duplicates: similar word sets that are not the same text. Words become numbers in
  // order of rarity, and only pairs that share one of their rarest words are compared: two
  // sets of similarity t or more share a word among the first |x| - ceil(t |x|) + 1 of each.
  std::vector<std::string> folded;
  std::vector<std::vector<std::string>> wordSets;
  std::unordered_map<std::string, std::size_t> frequency;
  folded.reserve(language.entries.size());
  for (const auto& entry : language.entries) {
    // The folded text is kept beside the word set, because two questions can have the same words
    // without being the same text.
    folded.push_back(FoldedText(entry.item.Question));
    auto set = SplitWords(folded.back());
    std::sort(set.begin(), set.end());
    // Similarity is measured on sets, so a word that occurs twice in a question counts once.
    set.erase(std::unique(set.begin(), set.end()), set.end());
    for (const auto& word : set) ++frequency[word];
    wordSets.push_back(std::move(set));
  }
  std::vector<std::pair<std::size_t, std::string>> byRarity;
  for (const auto& [word, count] : frequency) byRarity.emplace_back(count, word);
  // Sorting by count and then by word gives ties a fixed order. The ranks, and with them the order
  // of the findings, therefore do not depend on how the hash map is iterated.
  std::sort(byRarity.begin(), byRarity.end());
  std::unordered_map<std::string, std::uint32_t> rank;
  for (std::size_t r = 0; r < byRarity.size(); ++r) rank[byRarity[r].second] = static_cast<std::uint32_t>(r);
  std::vector<std::vector<std::uint32_t>> words;
  words.reserve(wordSets.size());
  for (const auto& set : wordSets) {
    std::vector<std::uint32_t> ranks;
    for (const auto& word : set) ranks.push_back(rank[word]);
    // Low ranks are rare words, so each list now starts with the rarest words of its question.
    std::sort(ranks.begin(), ranks.end());
    words.push_back(std::move(ranks));
  }
  const double threshold = limits_.nearDuplicateSimilarity;
  // Gives how many of the rarest words have to be looked up. With a threshold of 0.8 and 10 words,
  // 8 must be shared, so 10 - 8 + 1 = 3 are enough. A threshold of zero or less needs all words,
  // and one above 1 needs none, since no pair can reach it.
  const auto prefix = [&](std::size_t size) {
    // The small subtraction absorbs rounding: a product that lands just above a whole number would
    // be rounded up, shorten the prefix by one word and could miss a pair.
    const double needed = std::ceil(threshold * static_cast<double>(size) - 1e-9);
    return needed <= 0 ? size : needed > static_cast<double>(size) ? 0 : size - static_cast<std::size_t>(needed) + 1;
  };
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> index;  // rare word -> questions
  // Holds, for each question, the last one it was compared with, so a pair that shares several
  // rare words is reported once. The start value is no valid question number.
  std::vector<std::size_t> seenBy(words.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Questions with fewer than three different words are neither compared nor indexed, as one
    // shared word would weigh too much in them.
    if (words[i].size() < 3) continue;
    const std::size_t rare = std::min(prefix(words[i].size()), words[i].size());
    for (std::size_t k = 0; k < rare; ++k) {
      for (const std::size_t j : index[words[i][k]]) {
        if (seenBy[j] == i) continue;
        seenBy[j] = i;
        const double similarity = WordSetSimilarity(words[i], words[j]);
        if (similarity < threshold || folded[i] == folded[j]) continue;  // the same text is an error above
        ++summary.nearDuplicates;
        addFinding(false, language.entries[i].where,
                   "near-duplicate (" + PercentOf(similarity) + " of words shared) of " + language.entries[j].where +
                       ": " + Quoted(language.entries[i].item.Question) + " / " +
                       Quoted(language.entries[j].item.Question));
      }
    }
    // Indexed only after its own search, so a question meets just the earlier ones: it is never
    // compared with itself, and no pair comes up twice.
    for (std::size_t k = 0; k < rare; ++k) index[words[i][k]].push_back(i);
  }

  std::vector<std::string> middle, extreme, uncategorised;
  std::map<std::int32_t, std::vector<std::string>> longestIds;
  std::map<std::string, std::string> categoryNames;  // folded -> as first written
  for (const auto& entry : language.entries) {
    const QuestionItem& item = entry.item;
    const std::string id = IdOf(entry.where, item);
    const std::int32_t difficulty = item.RankId();
    ++summary.perDifficulty[difficulty];
    // One question from a JSON bank is enough to switch on the category limits for the whole
    // language.
    if (entry.kind == BankKind::Json) summary.categoriesApply = true;

    const auto answers = item.GetAnswers();
    // The right answer comes first. A question is numeric only if all four answers parse as
    // quantities and share the unit of that first one.
    std::array<std::optional<Quantity>, 4> quantities;
    for (std::size_t i = 0; i < 4; ++i) quantities[i] = ParseQuantity(answers[i]);
    const bool numeric = std::all_of(quantities.begin(), quantities.end(), [&](const auto& q) {
      return q && quantities[0] && SameUnit(q->unit, quantities[0]->unit, code);
    });
    if (numeric) {
      ++summary.extremes.of;
      const double right = quantities[0]->value;
      // Ties count as an end: with 10 right among 10, 10, 20 and 30 the value is still the
      // smallest. With 20 right among 20, 10, 30 and 40 it is in the middle.
      bool smallest = true, largest = true;
      for (std::size_t i = 1; i < 4; ++i) {
        smallest = smallest && right <= quantities[i]->value;
        largest = largest && right >= quantities[i]->value;
      }
      if (smallest || largest) {
        ++summary.extremes.count;
        extreme.push_back(id);
      } else {
        middle.push_back(id);
      }
    }

    const auto length = [](const std::string& text) { return engine::Utf8Length(text); };
    // The comparison is strict, so among equally long questions the first one is named.
    if (const auto chars = length(item.Question); chars > summary.longestQuestion) {
      summary.longestQuestion = chars;
      summary.longestQuestionWhere = id;
    }
    for (const auto& answer : answers)
      if (const auto chars = length(answer); chars > summary.longestAnswer) {
        summary.longestAnswer = chars;
        summary.longestAnswerWhere = id;
      }
    const auto smallest = [&](float size, float& least, std::string& where) {
      // A size of zero was never measured and must not win as the smallest; a least of zero means
      // that none has been recorded yet.
      if (size > 0 && (least == 0 || size < least)) {
        least = size;
        where = id;
      }
    };
    smallest(entry.questionSize, summary.smallestQuestionSize, summary.smallestQuestionWhere);
    smallest(entry.answerSize, summary.smallestAnswerSize, summary.smallestAnswerWhere);
    const std::size_t right = length(answers[0]);
    // Counts answers rather than questions, so one question can add up to four.
    if (right > limits_.idealAnswerLength) ++summary.longAnswers;
    for (std::size_t i = 1; i < 4; ++i)
      if (length(answers[i]) > limits_.idealAnswerLength) ++summary.longAnswers;
    Share& longest = summary.longest[difficulty];
    ++longest.of;
    // The right answer must be longer than each wrong one. Lengths of 8 against 8, 5 and 4 do not
    // count, because a tie gives nothing away.
    if (right > length(answers[1]) && right > length(answers[2]) && right > length(answers[3])) {
      ++longest.count;
      longestIds[difficulty].push_back(id);
    }

    // Only questions from JSON banks go on to the category figures below.
    if (entry.kind != BankKind::Json) continue;
    const std::string category = FoldedText(item.Сategory);
    if (category.empty()) {
      ++summary.uncategorised;
      uncategorised.push_back(id);
      continue;
    }
    // Spellings that fold to the same text are counted together under the first one seen: "Music"
    // followed by "music" gives two questions under "Music". The added flag also puts each popular
    // category into the list just once.
    const auto [name, added] = categoryNames.try_emplace(category, item.Сategory);
    ++summary.categories[name->second];
    if (IsPopularCategory(category)) {
      ++summary.popular.count;
      if (added) summary.popularCategories.push_back(item.Сategory);
    }
  }
  // The popular share is taken of all questions, including uncategorised ones and those from CSV
  // banks.
  summary.popular.of = summary.total;
  summary.layoutChecked = fitter_ != nullptr;

  // Counts.
  for (std::int32_t d = limits_.minDifficulty; d <= limits_.maxDifficulty; ++d) {
    // The loop runs over the allowed range and not over the map, so a difficulty without a single
    // question is reported too.
    const auto it = summary.perDifficulty.find(d);
    const std::size_t count = it == summary.perDifficulty.end() ? 0 : it->second;
    std::size_t minimum = limits_.minPerDifficulty;
    // The stricter minimum wins: with 20 in general, an own minimum of 30 raises the limit to 30,
    // while one of 10 leaves it at 20.
    if (const auto m = limits_.minimums.find(d); m != limits_.minimums.end()) minimum = std::max(minimum, m->second);
    if (count < minimum)
      addError(whole, "difficulty " + std::to_string(d) + " has " + std::to_string(count) + " questions (at least " +
                          std::to_string(minimum) + ")");
  }
  if (summary.total < limits_.minTotal)
    addError(whole, "there are " + std::to_string(summary.total) + " questions (at least " +
                        std::to_string(limits_.minTotal) + ")");

  // Shares, judged on enough questions only.
  const auto judged = [&](const Share& share) { return share.of >= limits_.minSample && share.of > 0; };
  // A judged share also has at least one question, which keeps the division below defined even
  // when the minimum sample is 0.
  if (judged(summary.extremes)) {
    const double share = static_cast<double>(summary.extremes.count) / static_cast<double>(summary.extremes.of);
    // The ids listed are those that pull the share the wrong way: the middle ones when too few
    // right values lie at an end, the others when too many do.
    if (share < limits_.minExtremeShare)
      addError(whole, "numeric questions: the right value is the smallest or largest in " +
                          Percent(summary.extremes.count, summary.extremes.of) + " (at least " +
                          PercentOf(limits_.minExtremeShare) + "); right value in the middle: " + IdList(middle));
    else if (share > limits_.maxExtremeShare)
      addError(whole, "numeric questions: the right value is the smallest or largest in " +
                          Percent(summary.extremes.count, summary.extremes.of) + " (at most " +
                          PercentOf(limits_.maxExtremeShare) + "); right value at an end: " + IdList(extreme));
  }
  // Each difficulty is judged on its own. With a limit of 0.4 and 20 questions, 8 longest right
  // answers still pass and 9 are an error.
  for (const auto& [difficulty, share] : summary.longest)
    if (judged(share) && static_cast<double>(share.count) > limits_.maxLongestShare * static_cast<double>(share.of))
      addError(whole, "difficulty " + std::to_string(difficulty) + ": the right answer is the longest in " +
                          Percent(share.count, share.of) + " (at most " + PercentOf(limits_.maxLongestShare) +
                          "): " + IdList(longestIds[difficulty]));
  if (summary.categoriesApply && summary.total >= limits_.minSample) {
    if (summary.categories.size() < limits_.minCategories)
      addError(whole, std::to_string(summary.categories.size()) + " categories (at least " +
                          std::to_string(limits_.minCategories) + ")");
    // The total cannot be zero here, because categories apply only once a JSON question has been
    // seen.
    const double share = static_cast<double>(summary.popular.count) / static_cast<double>(summary.total);
    if (share < limits_.minPopularShare || share > limits_.maxPopularShare)
      addError(whole, "entertainment and sport are " + Percent(summary.popular.count, summary.total) + " (" +
                          PercentOf(limits_.minPopularShare) + " to " + PercentOf(limits_.maxPopularShare) + ")");
  }
  if (!uncategorised.empty()) addFinding(false, whole, "questions without a category: " + IdList(uncategorised));

  // Anchors: each language's question for every anchor, at the anchor's difficulty.
  if (anchorsGiven_) {
    summary.anchorsChecked = true;
    summary.anchors.of = anchors_.anchors.size();
    const auto listed = anchors_.questions.find(code);
    if (listed == anchors_.questions.end()) {
      addError(whole, "no anchor questions for this language (anchors-" + code + ".json)");
    } else {
      // The first map finds a question by its exact text. The second, by folded text, only serves
      // to hint at a question that nearly matches. Both point into the language's entries, which
      // do not change while the maps are in use.
      std::unordered_map<std::string, const Entry*> byText;
      std::unordered_map<std::string, const Entry*> byKey;
      for (const auto& entry : language.entries) {
        byText.try_emplace(entry.item.Question, &entry);
        byKey.try_emplace(FoldedText(entry.item.Question), &entry);
      }
      const std::string& source = anchors_.sources[code];
      std::vector<std::string> missing;
      for (const auto& anchor : anchors_.anchors) {
        const auto question = listed->second.find(anchor.id);
        if (question == listed->second.end()) {
          missing.push_back(anchor.id);
          continue;
        }
        // Entities are decoded before the search because the bank's questions are held decoded: an
        // anchor written "Q &amp; A" has to find "Q & A".
        const std::string text = engine::DecodeHtmlEntities(question->second);
        const auto found = byText.find(text);
        if (found == byText.end()) {
          const auto near = byKey.find(FoldedText(text));
          addError(source, "anchor " + anchor.id + ": " + Quoted(text) + " is not a question of the bank" +
                               (near != byKey.end()
                                    ? " (it differs from " + near->second->where + " in case, spaces or punctuation)"
                                    : ""));
          continue;
        }
        // The right text at another difficulty is an error as well, so the count below covers only
        // anchors that match in both.
        if (found->second->item.RankId() != anchor.difficulty) {
          addError(found->second->where, "anchor " + anchor.id + " has difficulty " +
                                             std::to_string(found->second->item.RankId()) + " instead of " +
                                             std::to_string(anchor.difficulty));
          continue;
        }
        ++summary.anchors.count;
      }
      // Anchors without a question share a single error, whereas a wrong text or difficulty gets
      // an error for each anchor.
      if (!missing.empty()) addError(source, "anchors without a question: " + IdList(missing));
    }
  }

  report_.languages.push_back(std::move(summary));
}

Report Checker::finish() {
  // This must come before the report is moved out, since each language adds its findings and its
  // summary to it.
  for (const auto& [code, language] : languages_) finishLanguage(code, language);
  Report done = std::move(report_);
  // A moved-from report has no specified content, so it is reset; with the languages cleared too,
  // a later bank starts from zero.
  report_ = {};
  languages_.clear();
  return done;
}

}  // namespace Velquiz::BankChecker
