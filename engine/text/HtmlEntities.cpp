#include "engine/text/HtmlEntities.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>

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

constexpr bool ByName(const NamedEntity& a, const NamedEntity& b) { return a.name < b.name; }
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities), ByName),
              "HtmlEntityTable.inc must be sorted by name; regenerate it");

const NamedEntity* FindEntity(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                                   [](const NamedEntity& e, std::string_view n) { return e.name < n; });
  return it != std::end(kEntities) && it->name == name ? it : nullptr;
}

bool IsDigit(char c, int base) {
  if (c >= '0' && c <= '9') return true;
  return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The code point of the body of a numeric reference ("229" or "xE5"), if it is one.
std::optional<char32_t> ParseNumericReference(std::string_view body) {
  int base = 10;
  if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  // from_chars alone would accept a sign for base 10 only, never white space: check digits
  // explicitly so both bases follow the same rule.
  if (body.empty() || !std::all_of(body.begin(), body.end(), [&](char c) { return IsDigit(c, base); }))
    return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
  if (ec != std::errc{} || end != body.data() + body.size()) return std::nullopt;
  const auto codePoint = static_cast<char32_t>(value);
  if (codePoint == 0 || !IsScalarValue(codePoint)) return std::nullopt;
  return codePoint;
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
    // A reference runs to the next ';'. Another '&' first means this one is plain text and
    // the next may start a real reference.
    const std::size_t end = text.find_first_of(";&", pos);
    if (end == std::string_view::npos || text[end] != ';') {
      out += '&';
      continue;
    }
    const std::string_view body = text.substr(pos, end - pos);
    if (body.size() > 1 && body.front() == '#') {
      if (const auto codePoint = ParseNumericReference(body.substr(1))) {
        AppendUtf8(out, *codePoint);
        pos = end + 1;
        continue;
      }
    } else if (const NamedEntity* entity = FindEntity(body)) {
      AppendUtf8(out, entity->first);
      if (entity->second != 0) AppendUtf8(out, entity->second);
      pos = end + 1;
      continue;
    }
    out += '&';
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace engine
