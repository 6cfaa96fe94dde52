/*
 * Translates faults to and from text and keeps the current fault of each endpoint. One table of
 * names drives both directions, so text made by ToString from a parsed fault parses back to the
 * same fault. Parsing is strict and returns nullopt for anything left over. FaultTable guards its
 * array with a mutex and hands out copies.
 */
#include "app/server/Fault.h"

#include <charconv>

namespace velquiz_server {
namespace {

struct KindName {
  Fault::Kind kind;
  std::string_view name;
  // Decides whether ":N" is required or forbidden after the name.
  bool hasValue;
};

constexpr KindName kKinds[] = {
    {Fault::Kind::None, "none", false},       {Fault::Kind::Down, "down", false},
    {Fault::Kind::Slow, "slow", true},        {Fault::Kind::Status, "status", true},
    {Fault::Kind::Garbage, "garbage", false}, {Fault::Kind::Truncated, "truncated", false},
    {Fault::Kind::Tls, "tls", false},
};

}  // namespace

std::string ToString(const Fault& fault) {
  for (const auto& k : kKinds)
    if (k.kind == fault.kind)
      return k.hasValue ? std::string(k.name) + ":" + std::to_string(fault.value) : std::string(k.name);
  return "none";
}

std::optional<Fault> ParseFault(std::string_view text) {
  const auto colon = text.find(':');
  // Without a colon the position is npos, and substr then yields the whole text.
  const std::string_view name = text.substr(0, colon);
  for (const auto& k : kKinds) {
    if (k.name != name) continue;
    if (!k.hasValue) {
      // "down:" and "none:0" are refused, since these kinds take no value.
      if (colon != std::string_view::npos) return std::nullopt;
      return Fault{k.kind, 0};
    }
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view number = text.substr(colon + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must use up the rest of the text: "slow:12" gives 12, while "slow:", "slow:12s",
    // "slow:-1" and values too large for int are refused.
    if (ec != std::errc{} || end != number.data() + number.size() || value < 0) return std::nullopt;
    if (k.kind == Fault::Kind::Status && (value < 100 || value > 599)) return std::nullopt;
    return Fault{k.kind, value};
  }
  return std::nullopt;
}

std::optional<std::pair<Endpoint, Fault>> ParseEndpointFault(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  auto endpoint = ParseEndpoint(text.substr(0, equals));
  auto fault = ParseFault(text.substr(equals + 1));
  if (!endpoint || !fault) return std::nullopt;
  return std::pair{*endpoint, *fault};
}

Fault FaultTable::get(Endpoint endpoint) const {
  std::lock_guard lock(mutex_);
  // The enumerator is the array index, so the enumerators must stay numbered from 0 without gaps,
  // matching the array's size.
  return faults_[static_cast<std::size_t>(endpoint)];
}

void FaultTable::set(Endpoint endpoint, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[static_cast<std::size_t>(endpoint)] = fault;
}

}  // namespace velquiz_server
