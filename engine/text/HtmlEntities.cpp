#include "engine/text/HtmlEntities.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct NamedEntity {
  std::string_view name;
  char32_t first;
  char32_t second;  // 0 when the reference stands for one code point
};

constexpr NamedEntity kEntities[] = {
#include "engine/text/HtmlEntityTable.inc"
};

// Written without their semicolon these still count (old pages rely on "&amp" and "&copy").
constexpr std::string_view kLegacyNames[] = {
#include "engine/text/HtmlLegacyEntityNames.inc"
};

constexpr bool ByName(const NamedEntity& a, const NamedEntity& b) { return a.name < b.name; }
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities), ByName),
              "HtmlEntityTable.inc must be sorted by name; regenerate it");
static_assert(std::is_sorted(std::begin(kLegacyNames), std::end(kLegacyNames)),
              "HtmlLegacyEntityNames.inc must be sorted; regenerate it");

const NamedEntity* FindEntity(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                                   [](const NamedEntity& e, std::string_view n) { return e.name < n; });
  return it != std::end(kEntities) && it->name == name ? it : nullptr;
}

constexpr std::size_t kLongestLegacyName =
    std::max_element(std::begin(kLegacyNames), std::end(kLegacyNames), [](std::string_view a, std::string_view b) {
      return a.size() < b.size();
    })->size();

bool IsLegacyName(std::string_view name) {
  return std::binary_search(std::begin(kLegacyNames), std::end(kLegacyNames), name);
}

// What numeric references to the C1 controls 0x80-0x9F stand for: the Windows-1252 characters
// at those places, as old pages meant them (0 where that code page has none: kept as is).
constexpr char16_t kC1Replacements[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points a numeric reference may not produce; they are dropped from the text.
bool IsDroppedCodePoint(char32_t c) {
  return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
         (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Appends what a numeric reference to `value` stands for (values beyond U+10FFFF arrive as
// 0x110000).
void AppendNumericReference(std::string& out, char32_t value) {
  if (value == 0) {
    AppendUtf8(out, 0xFFFD);
  } else if (value == 0x0D) {
    out += '\r';
  } else if (value >= 0x80 && value <= 0x9F && kC1Replacements[value - 0x80] != 0) {
    AppendUtf8(out, kC1Replacements[value - 0x80]);
  } else if (value >= 0x80 && value <= 0x9F) {
    AppendUtf8(out, value);  // no Windows-1252 character there: the control itself
  } else if (!IsScalarValue(value)) {
    AppendUtf8(out, 0xFFFD);
  } else if (!IsDroppedCodePoint(value)) {
    AppendUtf8(out, value);
  }
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Characters that end the name of a named reference.
bool EndsName(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ' || c == '<' || c == '&' || c == '#' || c == ';';
}

}  // namespace

std::string DecodeHtmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(pos, amp - pos));
    pos = amp + 1;

    if (pos < text.size() && text[pos] == '#') {
      // "&#229", "&#xE5", with or without the semicolon.
      std::size_t at = pos + 1;
      int base = 10;
      if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
        base = 16;
        ++at;
      }
      const std::size_t digits = at;
      char32_t value = 0;
      for (; at < text.size() && DigitValue(text[at], base) >= 0; ++at)
        value = std::min<char32_t>(value * base + DigitValue(text[at], base), 0x110000);  // saturates
      if (at == digits) {
        out += '&';  // "&#" or "&#x" without digits is plain text
        continue;
      }
      AppendNumericReference(out, value);
      pos = at < text.size() && text[at] == ';' ? at + 1 : at;
      continue;
    }

    std::size_t end = pos;
    while (end < text.size() && !EndsName(text[end])) ++end;
    const std::string_view name = text.substr(pos, end - pos);
    const NamedEntity* entity = nullptr;
    std::size_t length = 0;
    if (end < text.size() && text[end] == ';' && (entity = FindEntity(name))) {
      length = name.size() + 1;
    } else {
      // The longest legacy name the text starts with ("&notit;" is "¬it;").
      for (std::size_t n = std::min(name.size(), kLongestLegacyName); n >= 2 && !entity; --n)
        if (IsLegacyName(name.substr(0, n))) entity = FindEntity(name.substr(0, n)), length = n;
    }
    if (!entity) {
      out += '&';
      continue;
    }
    AppendUtf8(out, entity->first);
    if (entity->second != 0) AppendUtf8(out, entity->second);
    pos += length;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace engine
