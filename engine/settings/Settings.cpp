/*
 * Keeps one JSON document of settings for the whole process and answers typed lookups from it. The
 * public methods take the mutex in the shared state, and the helpers whose names end in Locked
 * expect it to be held already. A lookup loads the file if no document is present, finds the value
 * by key, and lets a small reader function accept or refuse its type. Changes made in memory live
 * in the same document, so whatever drops or reloads it discards them too.
 */
#include "engine/settings/Settings.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// An empty `document` means "not loaded yet", which is different from a loaded document without
// keys. An empty `path` means the default location.
struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> path;
  std::optional<nlohmann::json> document;
  // Keys already warned about, so that a setting read every frame warns once per load.
  std::set<std::string, std::less<>> warned;
};

// A function-local static is built on first use, so settings can be read while other globals are
// still being initialized.
State& state() {
  static State s;
  return s;
}

std::filesystem::path effectivePath(const State& s) { return s.path ? *s.path : Resources::root() / "settings.json"; }

bool loadLocked(State& s) {
  const auto file = effectivePath(s);
  // An empty object is stored before the file is opened. A failed load therefore counts as loaded,
  // and later lookups don't retry the file and repeat the error.
  s.document = nlohmann::json::object();
  s.warned.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::error("Settings: can't read " + file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Parses without exceptions; a syntax error gives a discarded value. Valid JSON that isn't an
  // object, such as a list, is refused as well because lookups go by key.
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::error("Settings: " + file.string() + " is not a JSON object");
    return false;
  }
  s.document = std::move(parsed);
  return true;
}

const nlohmann::json& documentLocked(State& s) {
  if (!s.document) loadLocked(s);
  return *s.document;
}

// A leading slash selects a JSON pointer: "/ads/fillRate" steps into "ads", while "ads" is a plain
// top-level name. The result points into the document, so it must not be used after the mutex is
// released.
const nlohmann::json* findLocked(State& s, std::string_view key) {
  const auto& doc = documentLocked(s);
  if (!key.empty() && key.front() == '/') {
    try {
      const nlohmann::json::json_pointer pointer{std::string(key)};
      return doc.contains(pointer) ? &doc.at(pointer) : nullptr;
    } catch (const nlohmann::json::exception&) {
      // A malformed pointer, such as one with a stray "~", is treated as an absent key.
      return nullptr;
    }
  }
  const auto it = doc.find(key);
  return it == doc.end() ? nullptr : &*it;
}

// Reads a value through `read`, which returns nullopt when the value is not of its type: then
// the default is used and the key named in a warning (a typo in the file should not pass
// unnoticed).
template <class T, class F>
T withValue(std::string_view key, const char* expected, T defaultValue, F&& read) {
  // Filled under the lock but logged after it is released, so the mutex isn't held while this
  // warning is written.
  std::string warning;
  T result = defaultValue;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* value = findLocked(s, key);
    // An absent key gives the default silently; only a value of the wrong type is worth a warning.
    if (!value) return defaultValue;
    if (std::optional<T> read_ = read(*value)) {
      result = std::move(*read_);
    } else if (s.warned.emplace(key).second) {
      warning = "Settings: \"" + std::string(key) + "\" should be " + expected + ", not " + value->dump() +
                "; using the default";
    }
  }
  if (!warning.empty()) Log::warning(warning);
  return result;
}

}  // namespace

// Only drops the document. The new file is read on the next lookup, and values placed by set() are
// lost.
void Settings::setPath(std::filesystem::path path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.path = std::move(path);
  s.document.reset();
}

std::filesystem::path Settings::path() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return effectivePath(s);
}

bool Settings::reload() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return loadLocked(s);
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) {
  return withValue<std::string>(key, "a text", std::string(defaultValue),
                                [](const nlohmann::json& v) -> std::optional<std::string> {
                                  if (v.is_string()) return v.get<std::string>();
                                  return std::nullopt;
                                });
}

int Settings::getInt(std::string_view key, int defaultValue) {
  return withValue<int>(key, "a whole number in the range of int", defaultValue,
                        [](const nlohmann::json& v) -> std::optional<int> {
                          // The unsigned test must come first, because is_number_integer() is also
                          // true for unsigned values. Read as int64, 18446744073709551615 would
                          // turn into -1 and pass the range check. A value like 3000000000 is
                          // refused here, being above the int maximum of 2147483647.
                          if (v.is_number_unsigned()) {
                            const auto n = v.get<std::uint64_t>();
                            if (std::in_range<int>(n)) return static_cast<int>(n);
                          } else if (v.is_number_integer()) {
                            const auto n = v.get<std::int64_t>();
                            if (std::in_range<int>(n)) return static_cast<int>(n);
                          }
                          return std::nullopt;
                        });
}

double Settings::getDouble(std::string_view key, double defaultValue) {
  return withValue<double>(key, "a number", defaultValue, [](const nlohmann::json& v) -> std::optional<double> {
    // Whole numbers count too, so 3 reads as 3.0.
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
  });
}

bool Settings::getBool(std::string_view key, bool defaultValue) {
  return withValue<bool>(key, "true or false", defaultValue, [](const nlohmann::json& v) -> std::optional<bool> {
    if (v.is_boolean()) return v.get<bool>();
    return std::nullopt;
  });
}

bool Settings::has(std::string_view key) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // A key whose value is null counts as present here, whereas get() returns null both for that and
  // for a missing key.
  return findLocked(s, key) != nullptr;
}

nlohmann::json Settings::get(std::string_view key) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const nlohmann::json* v = findLocked(s, key);
  // Returns a copy, since the value in the document may change once the lock is gone.
  return v ? *v : nlohmann::json();
}

nlohmann::json Settings::raw() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return documentLocked(s);
}

void Settings::set(std::string_view key, nlohmann::json value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Loads first: there must be a document to write into, and a later first load would overwrite
  // the new value.
  documentLocked(s);
  // Writing through a pointer creates missing levels, so "/ads/fillRate" works on an empty
  // document. A path that runs through a plain value, such as a text, throws and is logged.
  if (!key.empty() && key.front() == '/') {
    try {
      (*s.document)[nlohmann::json::json_pointer{std::string(key)}] = std::move(value);
    } catch (const nlohmann::json::exception& e) {
      Log::error("Settings: can't set " + std::string(key) + ": " + e.what());
    }
    return;
  }
  (*s.document)[std::string(key)] = std::move(value);
}

void Settings::reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.path.reset();
  s.document.reset();
}

}  // namespace engine
