/*
 * Writes held analytics events to a file as JSON lines and reads them back in batches, oldest
 * first. Two byte counters mark the unread stretch: append() moves `written_`, take() moves
 * `read_`, and once they meet discard() removes the file and sets both to zero. They also start at
 * zero, so a file from an earlier run has to be discarded before the first append. The
 * HeldParameters and ReadHeldParameters overloads turn each sink's parameters into JSON and back,
 * and a read answers false on a shape that does not fit.
 */
#include "game/services/HeldEvents.h"

#include <unistd.h>

#include <fstream>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/core/AppendFile.h"
#include "engine/core/Log.h"

namespace Velquiz {
namespace {

// A variant as [index, value], so that a number reads back as the alternative it was.
template <typename Variant>
nlohmann::json variantJson(const Variant& value) {
  return std::visit([&](const auto& v) { return nlohmann::json::array({value.index(), v}); }, value);
}

// Finds the alternative for a run-time index by counting `I` up: index 1 does not match at I = 0,
// recurses and is handled at I = 1. An index past the last alternative ends as false. The JSON
// type is tested before get(), which could otherwise throw or convert silently.
template <typename Variant, std::size_t I = 0>
bool readAlternative(std::size_t index, const nlohmann::json& value, Variant& out) {
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index != I) return readAlternative<Variant, I + 1>(index, value, out);
    using T = std::variant_alternative_t<I, Variant>;
    if constexpr (std::is_same_v<T, bool>) {
      if (!value.is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value.is_string()) return false;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!value.is_number()) return false;
    } else {
      if (!value.is_number_integer()) return false;
    }
    out = value.get<T>();
    return true;
  } else {
    return false;
  }
}

template <typename Variant>
bool readVariant(const nlohmann::json& json, Variant& out) {
  // The parser stores a whole number without a sign as unsigned, so a negative index is refused
  // here.
  if (!json.is_array() || json.size() != 2 || !json[0].is_number_unsigned()) return false;
  return readAlternative(json[0].get<std::size_t>(), json[1], out);
}

}  // namespace

// A sink named "a/b" gets "analytics-held-a_b.jsonl": the separator is replaced, so the name
// cannot lead into another folder. Sink names must still differ after the replacement, or two
// sinks would share a file.
std::filesystem::path HeldEventFile::PathFor(const std::filesystem::path& folder, std::string_view sinkName) {
  std::string name = "analytics-held-";
  for (const char c : sinkName) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    name += plain ? c : '_';
  }
  return folder / (name + ".jsonl");
}

bool HeldEventFile::append(const nlohmann::json& event) {
  // Without an indent the dump has no line breaks, and those inside strings are escaped, so "\n"
  // only ever ends an event. Invalid UTF-8 is replaced, where the default handler would throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error;
  const int fd = engine::OpenRegularForAppend(path_, error, 0600);
  if (fd < 0) {
    engine::Log::warning("Held analytics events: cannot open " + path_.string() + ": " + error);
    return false;
  }
  // The size before the write is where a partly written line gets cut off.
  const off_t before = ::lseek(fd, 0, SEEK_END);
  const ssize_t written = ::write(fd, line.data(), line.size());
  const bool whole = written == static_cast<ssize_t>(line.size());
  // A part of a line would join the next one and spoil it too: cut it off.
  if (!whole && written > 0 && (before < 0 || ::ftruncate(fd, before) != 0)) {
    // It stays, and the line it spoils is skipped as damaged when read.
    written_ += static_cast<std::uint64_t>(written);
  }
  ::close(fd);
  if (!whole) {
    engine::Log::warning("Held analytics events: cannot write to " + path_.string());
    return false;
  }
  written_ += line.size();
  return true;
}

std::vector<nlohmann::json> HeldEventFile::take(std::size_t count) {
  std::vector<nlohmann::json> events;
  if (empty()) return events;
  std::ifstream in(path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(read_));
  // One test covers both a file that did not open and a failed seek.
  if (!in) {
    engine::Log::warning("Held analytics events: cannot read " + path_.string() + "; its events are lost");
    discard();
    return events;
  }
  std::string line;
  while (events.size() < count && read_ < written_) {
    if (!std::getline(in, line)) {
      engine::Log::warning("Held analytics events: " + path_.string() + " ends early; its last events are lost");
      // Makes empty() true, so the file is discarded below and takeHeld() does not loop on lines
      // that are not there.
      read_ = written_;
      break;
    }
    // Counts the line break that getline drops: a line of 40 characters moves `read_` by 41, or by
    // 40 if the file ended without one. This happens before parsing, so a damaged line is not read
    // again.
    read_ += line.size() + (in.eof() ? 0 : 1);
    auto event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded()) {
      engine::Log::warning("Held analytics events: skipped a damaged line of " + path_.string());
      continue;
    }
    events.push_back(std::move(event));
  }
  if (empty()) discard();
  return events;
}

// The error code keeps remove() from throwing.
void HeldEventFile::discard() {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  read_ = 0;
  written_ = 0;
}

nlohmann::json HeldParameters(const std::string& parameters) { return parameters; }

nlohmann::json HeldParameters(const std::vector<platform::firebase::Parameter>& parameters) {
  // Starts as an array so that an event without parameters is written as [] and not as null, which
  // the read would refuse.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& p : parameters) list.push_back({p.name, variantJson(p.value)});
  return list;
}

nlohmann::json HeldParameters(const platform::social::AppEventParameters& parameters) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [name, value] : parameters) list.push_back({name, variantJson(value)});
  return list;
}

bool ReadHeldParameters(const nlohmann::json& line, std::string& parameters) {
  if (!line.is_string()) return false;
  parameters = line.get<std::string>();
  return true;
}

// On false `parameters` may be partly filled, so the caller has to drop the event.
bool ReadHeldParameters(const nlohmann::json& line, std::vector<platform::firebase::Parameter>& parameters) {
  if (!line.is_array()) return false;
  parameters.clear();
  for (const auto& entry : line) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return false;
    decltype(platform::firebase::Parameter::value) value;
    if (!readVariant(entry[1], value)) return false;
    // The parameter is built from the plain value, so the variant is unpacked first.
    std::visit([&](auto& v) { parameters.emplace_back(entry[0].get<std::string>(), std::move(v)); }, value);
  }
  return true;
}

bool ReadHeldParameters(const nlohmann::json& line, platform::social::AppEventParameters& parameters) {
  if (!line.is_array()) return false;
  parameters.clear();
  for (const auto& entry : line) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return false;
    platform::social::AppEventValue value;
    if (!readVariant(entry[1], value)) return false;
    parameters.emplace_back(entry[0].get<std::string>(), std::move(value));
  }
  return true;
}

}  // namespace Velquiz
