#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

// Case folding of the ASCII letters only, as the C locale does: for names, keys and flags
// of outside text, never for what the player reads (see SimpleToLower in Utf8.h). Inline, so
// that the loopback server, which links no engine library, shares it.
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toLowerAscii(c);
  return out;
}

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return toLowerAscii(x) == toLowerAscii(y); });
}

}  // namespace engine
