#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text measures behind the content rules: folding for comparisons, words and stems, numbers
// with units, and the HTML a bank may hold.
namespace Velquiz::BankChecker {

// Lower case, accents folded (é -> e, ß -> ss, ё -> е, combining marks dropped), every
// character that is neither letter nor digit a space, spaces collapsed and trimmed.
std::string FoldedText(std::string_view text);

// The space-separated parts of a folded text.
std::vector<std::string> SplitWords(std::string_view folded);

// The words of at least four letters (digits excluded) of a text that are not stop words of
// the language ("en", "de", "ru", "uk"; any other has none).
std::vector<std::u32string> ContentWords(std::string_view text, std::string_view language);

// Whether two content words share a stem: a common prefix of at least four letters and of
// all but the last few letters of the shorter word (more for the inflected languages).
bool SameStem(std::u32string_view a, std::u32string_view b, std::string_view language);

// The content words of `answer` whose stem also appears in `question`, as UTF-8, leaving out
// those that every one of `others` (the wrong answers) shares too, which give nothing away
// ("In welche Bucht mündet die Trave?" over four bays).
std::vector<std::string> RepeatedWords(std::string_view question, std::string_view answer,
                                       const std::vector<std::string>& others, std::string_view language);

struct Quantity {
  double value = 0;
  std::string unit;  // folded text around the number ("km", "bc", "" for a bare number)
};

// An answer that is one number (a year, a count, a measure), with grouping by spaces,
// commas, points or apostrophes, and a unit before or after it. English ordinal endings
// ("1st", "2nd", "3rd") read as one unit.
std::optional<Quantity> ParseQuantity(std::string_view answer);

// Whether two units are the same, word by word, inflection allowed ("градуса" / "градусов").
bool SameUnit(std::string_view a, std::string_view b, std::string_view language);

// Whether a text holds something the rich-text reader takes for a tag ("<b>", "</i>", "<!--").
bool HoldsTag(std::string_view text);

// What is wrong with the HTML of a field, or nothing. A JSON bank field (raw, before
// decoding) may hold named references the reader knows and numeric ones; a semicolon bank
// field none, since that reader does not decode. Tags are never allowed.
std::optional<std::string> HtmlProblem(std::string_view raw, bool entitiesAllowed);

// Jaccard similarity of two word sets (word numbers), each sorted and without repeats.
double WordSetSimilarity(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace Velquiz::BankChecker
