/*
 * Plain string helpers for translated texts and numbers, with no shared state. Each builds and
 * returns a new string.
 */
#include "game/screens/TextFormat.h"

#include <array>
#include <charconv>
#include <vector>

namespace Velquiz {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const auto close = format.find('}', i + 1);
      // An empty "{}" or a brace that is never closed is copied as ordinary text.
      if (close != std::string_view::npos && close > i + 1) {
        std::size_t index = 0;
        const auto digits = format.substr(i + 1, close - i - 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The braces must hold digits only and an index in range. With the arguments "5" and "9",
        // "{0}/{2}" gives "5/{2}".
        if (ec == std::errc() && end == digits.data() + digits.size() && index < values.size()) {
          out += values[index];
          // Jumps to the closing brace, so inserted text is not searched for placeholders.
          i = close;
          continue;
        }
      }
    }
    out += format[i];
  }
  return out;
}

std::string WithLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TwoDecimals(double value) {
  std::array<char, 64> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
  // A number too long for the 64 characters, such as 1e70, gives "0.00".
  if (ec != std::errc()) return "0.00";
  return std::string(buffer.data(), end);
}

}  // namespace Velquiz
