/*
 * Converts bytes to UTF-8 according to the byte-order mark at their start. DecodeText picks the
 * decoder and strips the mark; the UTF-16 and UTF-32 decoders assemble code points in the given
 * byte order and pass each to appendUtf8, which encodes it. Malformed input never stops the
 * decoding, it only yields replacement characters.
 */
#include "game/foundation/kit/TextDecoding.h"

#include <cstdint>

namespace NimbKit {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values above 0x10FFFF are not valid code points, so both decoders can pass them
  // in unchecked.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Without the unsigned cast a byte such as 0xFF could become negative and fill the upper bits when
// combined.
std::uint32_t byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
  auto unit = [&](std::size_t i) -> char16_t {
    const auto a = byteAt(bytes, i), b = byteAt(bytes, i + 1);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::string out;
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // A pair needs four bytes; a high surrogate in the last unit falls through and is replaced.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, u);  // a lone surrogate is replaced there
  }
  // An odd last byte cannot form a unit and becomes one replacement character.
  if (i < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

std::string decodeUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    const auto b0 = byteAt(bytes, i), b1 = byteAt(bytes, i + 1), b2 = byteAt(bytes, i + 2), b3 = byteAt(bytes, i + 3);
    appendUtf8(out, bigEndian ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 : (b3 << 24) | (b2 << 16) | (b1 << 8) | b0);
  }
  // One to three leftover bytes together become a single replacement character.
  if (i < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

}  // namespace

std::string DecodeText(std::string_view bytes) {
  using namespace std::string_view_literals;
  // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the same two bytes.
  if (bytes.starts_with("\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
  // The sv suffix keeps the zero bytes in the mark; a plain literal would end at the first one.
  if (bytes.starts_with("\xFF\xFE\x00\x00"sv)) return decodeUtf32(bytes.substr(4), false);
  if (bytes.starts_with("\x00\x00\xFE\xFF"sv)) return decodeUtf32(bytes.substr(4), true);
  if (bytes.starts_with("\xFF\xFE"sv)) return decodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF"sv)) return decodeUtf16(bytes.substr(2), true);
  return std::string(bytes);
}

}  // namespace NimbKit
