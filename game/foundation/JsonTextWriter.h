#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/json/JsonMapping.h"

namespace Velquiz::JsonTextWriter {

// Appends values in the engine mapper's compact JSON text, byte for byte, without building a
// JSON tree for the common kinds: texts are escaped on the fly, integers and booleans written
// directly. Anything else (and text that is not plain ASCII, whose invalid bytes the mapper
// replaces in its own way) goes through the mapper.

// The mapper's escape of one ASCII text.
inline void AppendAsciiString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
  }
  out.append(text.substr(run));
  out += '"';
}

// Plain ASCII with nothing to escape: the text goes out as it is.
inline bool IsPlainAscii(std::string_view text) {
  unsigned char special = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    special |= static_cast<unsigned char>((u < 0x20) | (u >= 0x80) | (u == '"') | (u == '\\'));
  }
  return special == 0;
}

inline bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The decimal text of an integer, as std::to_chars writes it, from `at` on (room for 21
// characters: a sign and 20 bytes are written, whatever the length); the end. Two digits at a time from a table,
// eight-digit groups in 32-bit arithmetic: the question history is mostly 19-digit tick counts.
template <class T>
char* WriteInteger(char* at, T value) {
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  using Unsigned = std::make_unsigned_t<T>;
  auto magnitude = static_cast<std::uint64_t>(static_cast<Unsigned>(value));
  if constexpr (std::is_signed_v<T>) {
    if (value < 0) {
      *at++ = '-';
      magnitude = std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    }
  }
  // Twice the room: the digits are copied out as a fixed 20 bytes, which needs no call.
  char digits[40] = {};
  char* const end = digits + 20;
  char* from = end;
  while (magnitude >= 100'000'000) {
    auto group = static_cast<std::uint32_t>(magnitude % 100'000'000);
    magnitude /= 100'000'000;
    for (int i = 0; i < 4; ++i, group /= 100) std::memcpy(from -= 2, &kPairs[2 * (group % 100)], 2);
  }
  auto rest = static_cast<std::uint32_t>(magnitude);
  for (; rest >= 100; rest /= 100) std::memcpy(from -= 2, &kPairs[2 * (rest % 100)], 2);
  if (rest >= 10)
    std::memcpy(from -= 2, &kPairs[2 * rest], 2);
  else
    *--from = static_cast<char>('0' + rest);
  std::memcpy(at, from, 20);
  return at + (end - from);
}

template <class T>
void AppendValue(std::string& out, const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    const std::string_view text(value);
    if (IsPlainAscii(text)) {
      out += '"';
      out += text;
      out += '"';
    } else if (IsAscii(text)) {
      AppendAsciiString(out, text);
    } else {
      out += engine::toCompactJson(nlohmann::json(text));
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    char digits[24];
    out.append(digits, WriteInteger(digits, value));
  } else {
    out += engine::toCompactJson(engine::toJsonValue<T>(value));
  }
}

// Appends the items of `range` (each `itemOf(element)`) separated by commas when they are all
// plain ASCII texts or all integers, in one pass with a cursor: the size is known (texts)
// or bounded (integers) beforehand. False, with nothing appended, for other lists.
template <class Range, class ItemOf>
bool AppendFast(std::string& out, const Range& range, const ItemOf& itemOf);

// Some entries of a container, as a range (clang 14 cannot form a std::ranges::subrange of a
// deque's iterators).
template <class Iterator>
struct Run {
  Iterator first, last;
  Iterator begin() const { return first; }
  Iterator end() const { return last; }
};

template <class Range, class ItemOf>
bool AppendFast(std::string& out, const Range& range, const ItemOf& itemOf) {
  using Item = std::remove_cvref_t<decltype(itemOf(*std::begin(range)))>;
  const std::size_t start = out.size();
  if constexpr (std::is_same_v<Item, std::string>) {
    std::size_t total = 0, count = 0;
    for (const auto& element : range) {
      const std::string& item = itemOf(element);
      if (!IsPlainAscii(item)) return false;
      total += item.size() + 2;
      ++count;
    }
    if (count == 0) return true;
    out.resize(start + total + count - 1);
    char* at = out.data() + start;
    for (const auto& element : range) {
      const std::string& item = itemOf(element);
      if (at != out.data() + start) *at++ = ',';
      *at++ = '"';
      std::memcpy(at, item.data(), item.size());
      at += item.size();
      *at++ = '"';
    }
    return true;
  } else if constexpr (std::is_integral_v<Item> && !std::is_same_v<Item, bool>) {
    std::size_t count = 0;
    for (const auto& element : range) {
      (void)element;
      ++count;
    }
    if (count == 0) return true;
    out.resize(start + count * 21 + 1);  // the longest 64-bit integer and a comma, and WriteInteger's spare byte
    char* at = out.data() + start;
    for (const auto& element : range) {
      if (at != out.data() + start) *at++ = ',';
      at = WriteInteger(at, itemOf(element));
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
  } else {
    return false;
  }
}

}  // namespace Velquiz::JsonTextWriter
