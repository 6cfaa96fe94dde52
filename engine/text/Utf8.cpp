/*
 * Converts between UTF-8 bytes and code points, and builds counting, lower-casing and repair on
 * top. Counting and lower-casing step through the text with DecodeUtf8, which moves the position
 * forward on each call, so their loops end even on broken input. Repair scans the bytes itself
 * because it groups the bytes of a broken sequence differently. The functions share no state.
 */
#include "engine/text/Utf8.h"

namespace engine {

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (!IsScalarValue(codePoint)) codePoint = 0xFFFD;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // The lead byte carries the top 4 bits and each following byte 6 more: U+20AC gives E2, 82,
    // AC.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// `pos` must be inside the text, as the lead byte is read without a check. Bytes go through
// unsigned char because plain char may be signed, which would spoil the masks and shifts.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t value = 0;
  // The smallest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to 0,
  // below 0x80, and is refused.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      // Skips the lead byte alone, so in E2 41 42 the letters after the broken lead are still
      // decoded.
      ++pos;
      return 0xFFFD;
    }
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Catches what the bit patterns let through: ED A0 80 is well formed but gives the surrogate
  // U+D800.
  if (value < minimum || !IsScalarValue(value)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return value;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) DecodeUtf8(text, pos);
  return count;
}

// The ranges are tested in ascending order, and the early return below 0xC0 relies on ASCII
// capitals being handled first.
char32_t SimpleToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1 letters, not the multiplication sign
  if (c >= 0x100 && c <= 0x137) return c | 1;      // Latin Extended-A: pairs upper, lower
  // In this stretch the capitals are the odd values, so 0x139 becomes 0x13A; in the ranges that
  // use `c | 1` they are the even ones.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  // The lower case of this letter lies back in Latin-1, outside the pairs.
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic Ѐ..Џ
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А..Я
  if (c == 0x1E9E) return 0xDF;                                 // capital sharp s
  return c;
}

std::string Utf8ToLower(std::string_view text) {
  std::string out;
  // Only an estimate, since a letter can change its byte length: U+1E9E takes three bytes and its
  // lower case U+00DF two. Offsets into the input needn't fit the result.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(text, pos);
    const char32_t lower = SimpleToLower(c);
    // Malformed bytes are kept as they are rather than replaced.
    if (lower == c)
      out.append(text.substr(start, pos - start));
    else
      AppendUtf8(out, lower);
  }
  return out;
}

// DecodeUtf8 would give too many replacements here, as it moves one byte per error. For E2 82 41
// this loop writes one U+FFFD for E2 82 and then "A"; DecodeUtf8 would report two errors.
std::string ToValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const unsigned char lead = at(pos);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++pos;
      continue;
    }
    // Length of the sequence and the range its second byte must fall in (that range rules
    // out overlong forms, surrogates and values past U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms. They, stray
    // continuation bytes and F5 to FF keep length 0 and are replaced singly.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 A0 80 is U+0800, the first value that needs three bytes, and ED 9F BF is U+D7FF, the
      // last before the surrogates.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t good = 1;  // bytes of the sequence seen to be right so far
    if (length != 0) {
      for (; good < length && pos + good < bytes.size(); ++good) {
        const unsigned char next = at(pos + good);
        if (next < low || next > high) break;
        // Only the second byte has a narrowed range; the ones after it may be any continuation
        // byte.
        low = 0x80, high = 0xBF;
      }
    }
    if (length != 0 && good == length) {
      out.append(bytes.substr(pos, length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    // `good` is at least 1, so the loop advances. The byte that broke the sequence isn't counted
    // and is read again as a possible lead.
    pos += good;
  }
  return out;
}

}  // namespace engine
