#include "engine/settings/Settings.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> path;
  std::optional<nlohmann::json> document;
};

State& state() {
  static State s;
  return s;
}

std::filesystem::path effectivePath(const State& s) { return s.path ? *s.path : Resources::root() / "settings.json"; }

bool loadLocked(State& s) {
  const auto file = effectivePath(s);
  s.document = nlohmann::json::object();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::error("Settings: can't read " + file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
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

const nlohmann::json* findLocked(State& s, std::string_view key) {
  const auto& doc = documentLocked(s);
  if (!key.empty() && key.front() == '/') {
    try {
      const nlohmann::json::json_pointer pointer{std::string(key)};
      return doc.contains(pointer) ? &doc.at(pointer) : nullptr;
    } catch (const nlohmann::json::exception&) {
      return nullptr;
    }
  }
  const auto it = doc.find(key);
  return it == doc.end() ? nullptr : &*it;
}

template <class F>
auto withValue(std::string_view key, F&& read) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return read(findLocked(s, key));
}

}  // namespace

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
  return withValue(key, [&](const nlohmann::json* v) {
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
  });
}

int Settings::getInt(std::string_view key, int defaultValue) {
  return withValue(key, [&](const nlohmann::json* v) {
    if (v && v->is_number_unsigned()) {
      const auto n = v->get<std::uint64_t>();
      if (std::in_range<int>(n)) return static_cast<int>(n);
    } else if (v && v->is_number_integer()) {
      const auto n = v->get<std::int64_t>();
      if (std::in_range<int>(n)) return static_cast<int>(n);
    }
    return defaultValue;
  });
}

double Settings::getDouble(std::string_view key, double defaultValue) {
  return withValue(key, [&](const nlohmann::json* v) { return v && v->is_number() ? v->get<double>() : defaultValue; });
}

bool Settings::getBool(std::string_view key, bool defaultValue) {
  return withValue(key, [&](const nlohmann::json* v) { return v && v->is_boolean() ? v->get<bool>() : defaultValue; });
}

bool Settings::has(std::string_view key) {
  return withValue(key, [](const nlohmann::json* v) { return v != nullptr; });
}

nlohmann::json Settings::get(std::string_view key) {
  return withValue(key, [](const nlohmann::json* v) { return v ? *v : nlohmann::json(); });
}

nlohmann::json Settings::raw() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return documentLocked(s);
}

void Settings::set(std::string_view key, nlohmann::json value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  documentLocked(s);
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
