#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Whether a value is a Unicode scalar value (a code point that UTF-8 may encode).
constexpr bool IsScalarValue(char32_t codePoint) {
  return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// Appends the UTF-8 form of a scalar value; anything else appends U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the code point at `pos` and advances `pos` past it. A malformed or truncated
// sequence yields U+FFFD and advances by one byte, so every input makes progress.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// The text with every malformed part replaced by U+FFFD, one per maximal ill-formed
// subsequence (as the WHATWG decoder and Python's "replace" do); valid UTF-8 is unchanged.
std::string ToValidUtf8(std::string_view bytes);

// Number of code points (malformed bytes count one each).
std::size_t Utf8Length(std::string_view text);

// Lower case for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters; other code
// points pass unchanged. Enough to compare texts of the shipped languages case-insensitively.
char32_t SimpleToLower(char32_t codePoint);
std::string Utf8ToLower(std::string_view text);

}  // namespace engine
