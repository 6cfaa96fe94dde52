/*
 * Both readers check the whole text against their own grammar before std::from_chars sees it, so a
 * number followed by other characters ends as 0 instead of being read in part. Each trims, takes
 * off a single sign itself and puts it back on the converted magnitude.
 */
#include "game/services/RemoteValueParsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "engine/text/AsciiCase.h"
#include "engine/text/Trim.h"

namespace Velquiz {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [digits][.digits][(e|E)[sign]digits], with at least one digit before the exponent.
bool isPlainFloat(std::string_view text) {
  std::size_t i = 0;
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone does
  // not.
  std::size_t mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

}  // namespace

int ParseRemoteInt32(std::string_view text) {
  text = engine::trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign leaves an empty text, which all_of would accept, hence the separate test.
  if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return 0;
  // Read as the magnitude with its sign put back, so that the smallest value fits too.
  long long magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
  const long long value = negative ? -magnitude : magnitude;
  // "-2147483648" passes as the magnitude 2147483648 negated; the same digits without the sign are
  // one too many and give 0.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(value);
}

float ParseRemoteSingle(std::string_view raw) {
  std::string replaced(raw);
  // "1,5" becomes "1.5", but "1,234.5" becomes "1.234.5", whose second point isPlainFloat refuses.
  std::replace(replaced.begin(), replaced.end(), ',', '.');
  std::string_view text = engine::trim(replaced);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The words are tested before isPlainFloat, which would turn their letters down.
  if (engine::equalsIgnoringCase(text, "Infinity"))
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  if (engine::equalsIgnoringCase(text, "NaN")) return std::numeric_limits<float>::quiet_NaN();
  if (!isPlainFloat(text)) return 0.0f;
  float value = 0.0f;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too large for a single (or too small to be told from zero) is no number either.
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0.0f;
  return negative ? -value : value;
}

}  // namespace Velquiz
