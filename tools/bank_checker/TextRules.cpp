/*
 * Compares and measures bank texts by their folded form: lower case, plain base letters, single
 * spaces between words. FoldedCodePoints does the folding for FoldedText and ContentWords, and
 * ParseQuantity folds the text around a number into its unit. SameStem then matches words by
 * common prefix, which RepeatedWords uses to find answers given away by the question and SameUnit
 * to accept inflected units. The HTML checks work on the raw text instead, and WordSetSimilarity
 * on sorted word numbers. Apart from constant tables and stop-word sets built on first use, no
 * state is kept between calls.
 */
#include "tools/bank_checker/TextRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/text/HtmlEntities.h"
#include "engine/text/Utf8.h"

namespace Velquiz::BankChecker {
namespace {

std::u32string Decode(std::string_view text) {
  std::u32string out;
  // DecodeUtf8 moves `pos` past the character it reads, which is what advances this loop.
  for (std::size_t pos = 0; pos < text.size();) out += engine::DecodeUtf8(text, pos);
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) engine::AppendUtf8(out, c);
  return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Letters of the shipped languages' scripts (Latin with its accented forms, Greek, Cyrillic).
bool IsLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The range runs from accented Latin-1 through Latin Extended-B; the two code points left out
  // are the multiplication and division signs, which sit among the letters.
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F);
}

bool IsCombiningMark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// The base letters of lower-case Latin-1 letters from U+00E0; '*' marks the ones folded
// to two letters or kept.
constexpr std::u32string_view kLatin1Base = U"aaaaaa*ceeeeiiii*nooooo*ouuuuy*y";

// Appends the folded form of one lower-case letter.
void AppendFolded(std::u32string& out, char32_t c) {
  if (c >= 0xE0 && c <= 0xFF) {
    // The table is indexed by distance from U+00E0: é is 0xE9, so index 9 gives 'e'. The string
    // must keep one entry for each of the 32 code points up to 0xFF.
    const char32_t base = kLatin1Base[c - 0xE0];
    if (base != U'*') {
      out += base;
      return;
    }
    // Of the starred entries only 0xF7, the division sign, reaches the last branch, and IsLetter
    // already keeps it out of folded text.
    if (c == 0xE6)
      out += U"ae";
    else if (c == 0xF0)
      out += U'd';
    else if (c == 0xFE)
      out += U"th";
    else
      out += c;
    return;
  }
  // Two letters, so that "Straße" and "Strasse" fold alike. Folding can therefore make a word
  // longer.
  if (c == 0xDF) {
    out += U"ss";
    return;
  }
  // Latin Extended-A: the letters of the languages near ours (Czech, Polish, Hungarian, ...).
  static constexpr std::array<std::pair<char32_t, char32_t>, 18> kExtended{{{0x101, U'a'},
                                                                            {0x105, U'a'},
                                                                            {0x107, U'c'},
                                                                            {0x10D, U'c'},
                                                                            {0x10F, U'd'},
                                                                            {0x119, U'e'},
                                                                            {0x11B, U'e'},
                                                                            {0x142, U'l'},
                                                                            {0x144, U'n'},
                                                                            {0x148, U'n'},
                                                                            {0x151, U'o'},
                                                                            {0x159, U'r'},
                                                                            {0x15B, U's'},
                                                                            {0x161, U's'},
                                                                            {0x165, U't'},
                                                                            {0x16F, U'u'},
                                                                            {0x171, U'u'},
                                                                            {0x17E, U'z'}}};
  for (const auto& [letter, base] : kExtended)
    if (c == letter) {
      out += base;
      return;
    }
  if (c == 0x17A || c == 0x17C) {
    out += U'z';
    return;
  }
  if (c == 0x451) {  // ё is written as е as often as not
    out += 0x435;
    return;
  }
  // Everything without a rule above stays as it is: plain letters, digits, Greek, other Cyrillic
  // and the remaining extended Latin letters.
  out += c;
}

std::u32string FoldedCodePoints(std::string_view text) {
  std::u32string out;
  bool pendingSpace = false;
  for (std::size_t pos = 0; pos < text.size();) {
    // Lower-casing comes first because the folding tables hold lower-case letters only.
    const char32_t c = engine::SimpleToLower(engine::DecodeUtf8(text, pos));
    // Marks are skipped before the separator test; otherwise an "e" followed by a combining accent
    // would end its word there.
    if (IsCombiningMark(c)) continue;
    if (!IsLetter(c) && !IsDigit(c)) {
      // A separator is only remembered, and written when another letter or digit follows. This
      // drops leading and trailing separators and collapses runs: " Rock & Roll! " becomes "rock
      // roll".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += U' ';
    pendingSpace = false;
    AppendFolded(out, c);
  }
  return out;
}

// Words of four letters or more that carry no content, folded as FoldedText folds them.
const std::set<std::u32string>& StopWords(std::string_view language) {
  // Splits a list at its spaces. Adjacent literals join without a gap, so each line of a list has
  // to end with a space.
  static const auto make = [](std::u32string_view words) {
    std::set<std::u32string> set;
    for (std::size_t pos = 0; pos < words.size();) {
      std::size_t end = words.find(U' ', pos);
      if (end == std::u32string_view::npos) end = words.size();
      if (end > pos) set.emplace(words.substr(pos, end - pos));
      pos = end + 1;
    }
    return set;
  };
  static const std::set<std::u32string> en = make(
      U"what which when where whose whom with from into onto that this these those "
      U"there their they them have does were been being than then also only very much "
      U"many more most such about over under after before called known name named word ");
  // Entries must be written in folded form or they never match: "über" is looked up as "uber" and
  // "heißt" as "heisst".
  static const std::set<std::u32string> de = make(
      U"welche welcher welches welchen welchem wann warum wieviel wieviele woher wohin "
      U"dies diese dieser dieses diesem diesen einen einem einer eines sich sind wird "
      U"wurde wurden waren haben hatte nach uber unter auch noch nicht heisst nennt "
      U"genannt jahr jahre jahren eine oder viele ");
  static const std::set<std::u32string> ru = make(
      U"какой какая какое какие каком какого какую каких какому который которая которое "
      U"которые чего этот того тому также только более менее было была были быть есть "
      U"когда куда откуда сколько называется называют назывался называлась является "
      U"году года годов среди чему кого кому ");
  static const std::set<std::u32string> uk = make(
      U"який якого якому яких якій котрий чого цього також тільки лише більш менш було "
      U"була були бути коли куди звідки скільки називається називають називався "
      U"називалася році року років серед кого кому чому ");
  static const std::set<std::u32string> none;
  if (language == "en") return en;
  if (language == "de") return de;
  if (language == "ru") return ru;
  if (language == "uk") return uk;
  return none;
}

// Letters an inflected form may change at the end of the shorter word.
std::size_t EndingSlack(std::string_view language) {
  // SameStem subtracts this from the shorter word's length, so a larger value makes matching
  // looser.
  if (language == "ru" || language == "uk") return 3;
  if (language == "de") return 2;
  return 1;
}

std::optional<double> ParseDigits(std::u32string_view number) {
  // Grouping marks that never mean a decimal point.
  std::u32string plain;
  for (const char32_t c : number)
    if (c != U' ' && c != 0xA0 && c != 0x202F && c != 0x2009 && c != U'\'' && c != 0x2019) plain += c;
  const auto commas = std::count(plain.begin(), plain.end(), U',');
  const auto points = std::count(plain.begin(), plain.end(), U'.');
  // Zero means no decimal mark; every comma and point is then dropped as grouping, so "1,234,567"
  // reads as 1234567.
  char32_t decimal = 0;
  if (commas > 0 && points > 0) {
    // When both marks occur, the later one is the decimal mark: "1.234,5" and "1,234.5" both give
    // 1234.5.
    decimal = plain.find_last_of(U",.") == plain.rfind(U',') ? U',' : U'.';
  } else if (commas + points == 1) {
    const char32_t mark = commas == 1 ? U',' : U'.';
    // "1,500" and "1.500" group thousands; "1,5" and "3.14" have a decimal part.
    if (plain.size() - plain.find(mark) - 1 != 3) decimal = mark;
  }
  std::string ascii;
  for (const char32_t c : plain) {
    if (IsDigit(c))
      ascii += static_cast<char>(c);
    else if (c == decimal)
      ascii += '.';
    else if (c != U',' && c != U'.')
      return std::nullopt;
  }
  // Rejects an empty number and one that begins or ends with its decimal mark.
  if (ascii.empty() || ascii.front() == '.' || ascii.back() == '.') return std::nullopt;
  return std::strtod(ascii.c_str(), nullptr);  // never throws: a huge number is HUGE_VAL
}

bool IsGroupMark(char32_t c) {
  // Has to accept the marks that ParseDigits strips or interprets; a character known only there
  // would end the number early in ParseQuantity.
  return c == U' ' || c == 0xA0 || c == 0x202F || c == 0x2009 || c == U',' || c == U'.' || c == U'\'' || c == 0x2019;
}

}  // namespace

std::string FoldedText(std::string_view text) { return Encode(FoldedCodePoints(text)); }

std::vector<std::string> SplitWords(std::string_view folded) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < folded.size()) {
    // The last word has no space after it, so npos is cut down to the text's size.
    const std::size_t end = std::min(folded.find(' ', pos), folded.size());
    if (end > pos) words.emplace_back(folded.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

std::vector<std::u32string> ContentWords(std::string_view text, std::string_view language) {
  const std::u32string folded = FoldedCodePoints(text);
  const auto& stop = StopWords(language);
  std::vector<std::u32string> words;
  std::size_t pos = 0;
  while (pos < folded.size()) {
    std::size_t end = folded.find(U' ', pos);
    if (end == std::u32string::npos) end = folded.size();
    const std::u32string word = folded.substr(pos, end - pos);
    pos = end + 1;
    // Length is counted in code points after folding, not in bytes, so Cyrillic words are measured
    // like Latin ones. One digit is enough to drop a word, as in "1990s".
    if (word.size() < 4 || std::any_of(word.begin(), word.end(), IsDigit) || stop.count(word)) continue;
    words.push_back(word);
  }
  return words;
}

bool SameStem(std::u32string_view a, std::u32string_view b, std::string_view language) {
  const std::size_t shorter = std::min(a.size(), b.size());
  if (shorter < 4) return false;
  const std::size_t slack = EndingSlack(language);
  // In English "river" and "rivers" need 5 - 1 = 4 common letters and have 5. In Russian an
  // eight-letter word needs only 5. The floor of four keeps short words from matching on less.
  const std::size_t needed = std::max<std::size_t>(4, shorter > slack ? shorter - slack : 0);
  std::size_t common = 0;
  while (common < shorter && a[common] == b[common]) ++common;
  return common >= needed;
}

std::vector<std::string> RepeatedWords(std::string_view question, std::string_view answer,
                                       const std::vector<std::string>& others, std::string_view language) {
  const auto questionWords = ContentWords(question, language);
  std::vector<std::vector<std::u32string>> otherWords;
  for (const auto& other : others) otherWords.push_back(ContentWords(other, language));
  const auto holds = [&](const std::vector<std::u32string>& words, const std::u32string& word) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::u32string& other) { return SameStem(word, other, language); });
  };
  std::vector<std::string> repeated;
  for (const auto& word : ContentWords(answer, language)) {
    if (!holds(questionWords, word)) continue;
    // The emptiness test is needed because all_of is true for an empty list, which would discard
    // every repeated word when there are no other answers.
    const bool shared = !otherWords.empty() && std::all_of(otherWords.begin(), otherWords.end(),
                                                           [&](const auto& words) { return holds(words, word); });
    // The word is reported in its folded form, and once for each time it occurs in the answer.
    if (!shared) repeated.push_back(Encode(word));
  }
  return repeated;
}

std::optional<Quantity> ParseQuantity(std::string_view answer) {
  const std::u32string text = Decode(answer);
  const auto first = std::find_if(text.begin(), text.end(), IsDigit);
  if (first == text.end()) return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(first - text.begin());
  std::size_t end = start;
  for (std::size_t i = start; i < text.size(); ++i) {
    // The end moves only on a digit, so marks after the last digit stay outside the number: "1 500
    // km" gives "1 500" and leaves " km" for the unit.
    if (IsDigit(text[i]))
      end = i + 1;
    else if (!IsGroupMark(text[i]))
      break;
  }
  const std::u32string_view all(text);
  std::u32string_view before = all.substr(0, start);
  const std::u32string_view after = all.substr(end);
  // "1990–1995" stops at the dash, finds digits in the rest and is refused.
  if (std::any_of(after.begin(), after.end(), IsDigit)) return std::nullopt;  // a range, a ratio, a date
  bool negative = false;
  // The hyphen or minus sign must touch the first digit. It is removed so that it does not count
  // as part of the text before the number.
  if (!before.empty() && (before.back() == U'-' || before.back() == 0x2212)) {
    negative = true;
    before.remove_suffix(1);
  }
  const auto value = ParseDigits(all.substr(start, end - start));
  if (!value) return std::nullopt;
  const std::string prefix = FoldedText(Encode(before));
  std::string suffix = FoldedText(Encode(after));
  // Only a whole word is replaced, so "21st century" gets the suffix "th century" while "stone" is
  // left alone.
  for (const char* ordinal : {"st", "nd", "rd"})
    if (suffix == ordinal || suffix.rfind(std::string(ordinal) + " ", 0) == 0) suffix.replace(0, 2, "th");
  // Currency and degree signs fold away as punctuation; keep them apart from bare numbers.
  std::string signs;
  // Signs from both sides go into one string, so "$5" and "5 $" get the same unit.
  for (const char32_t c : before)
    if (c == U'$' || c == 0x20AC || c == 0xA3 || c == 0xB0 || c == U'%') engine::AppendUtf8(signs, c);
  for (const char32_t c : after)
    if (c == U'$' || c == 0x20AC || c == 0xA3 || c == 0xB0 || c == U'%') engine::AppendUtf8(signs, c);
  // The bars keep text before the number, text after it and signs apart: "$5 million" gives
  // "|million|$". A bare number gives "||", not an empty string.
  return Quantity{negative ? -*value : *value, prefix + "|" + suffix + "|" + signs};
}

bool HoldsTag(std::string_view text) {
  // Writing the bound as i + 1 avoids the unsigned wrap that size() - 1 would have on an empty
  // text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '<' &&
        (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/' || text[i + 1] == '!'))
      return true;
  return false;
}

bool SameUnit(std::string_view a, std::string_view b, std::string_view language) {
  if (a == b) return true;
  // Words of both, in order; the "|" between the parts is a word of its own.
  const auto words = [](std::string_view unit) {
    std::vector<std::u32string> out;
    std::u32string word;
    for (const char32_t c : Decode(unit)) {
      if (c == U' ' || c == U'|') {
        if (!word.empty()) out.push_back(word);
        word.clear();
        // Keeping the bar as a word holds the parts in place: "km||" and "|km|" have three words
        // each but differ at the first.
        if (c == U'|') out.emplace_back(U"|");
      } else {
        word += c;
      }
    }
    if (!word.empty()) out.push_back(word);
    return out;
  };
  const auto x = words(a), y = words(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i] && !SameStem(x[i], y[i], language)) return false;
  return true;
}

std::optional<std::string> HtmlProblem(std::string_view raw, bool entitiesAllowed) {
  if (HoldsTag(raw)) return "holds an HTML tag";
  // The search resumes right after each ampersand, and the first problem found is the one
  // returned.
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
    std::size_t end = amp + 1;
    // Steps over the mark of a numeric reference, so that the digits or hexadecimal letters after
    // it are collected like a name.
    if (end < raw.size() && raw[end] == '#') ++end;
    while (end < raw.size() && std::isalnum(static_cast<unsigned char>(raw[end]))) ++end;
    if (end == amp + 1) continue;  // a plain ampersand
    const bool terminated = end < raw.size() && raw[end] == ';';
    const std::string written(raw.substr(amp, end - amp + (terminated ? 1 : 0)));
    // The reader also decodes a few names without their semicolon ("&copy", "&not").
    const std::string decoded = engine::DecodeHtmlEntities(written);
    // The three bytes are U+FFFD, the replacement character; a reference that turns into it counts
    // as not decoded.
    const bool decodes = decoded != written && decoded != "\xEF\xBF\xBD";
    // With a semicolon even a name the reader does not know is treated as an entity, unless it
    // decodes to the replacement character.
    const bool looksLikeOne = decodes || (terminated && decoded != "\xEF\xBF\xBD");
    if (!entitiesAllowed) {
      // The second test adds the missing semicolon, which also catches a known name written
      // without one. Text such as "AT&T" passes as long as the reader leaves both "&T" and "&T;"
      // unchanged.
      if (looksLikeOne || engine::DecodeHtmlEntities(written + ";") != written + ";")
        return "holds the HTML entity \"" + written + "\", which this bank's reader shows as written";
      continue;
    }
    // Where entities are allowed, a reference must decode if it ends in a semicolon and must not
    // decode if it lacks one.
    if (terminated && !decodes) return "holds the unknown entity \"" + written + "\"";
    if (!terminated && decodes)
      return "holds \"" + written + "\", which the reader decodes as an entity (write &amp; for an ampersand)";
  }
  return std::nullopt;
}

double WordSetSimilarity(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  // Two empty sets count as equal, which also avoids dividing zero by zero. If only one is empty,
  // the result is 0.
  if (a.empty() && b.empty()) return 1.0;
  std::size_t common = 0;
  // Walks both lists in step, always advancing the smaller value, so unsorted input would miss
  // matches and repeats would distort the count.
  for (auto x = a.begin(), y = b.begin(); x != a.end() && y != b.end();) {
    if (*x < *y) {
      ++x;
    } else if (*y < *x) {
      ++y;
    } else {
      ++common;
      ++x;
      ++y;
    }
  }
  // The divisor is the size of the union: {1,2,3} and {2,3,4} share 2 of 3 + 3 - 2 = 4 words,
  // which gives 0.5.
  return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

}  // namespace Velquiz::BankChecker
