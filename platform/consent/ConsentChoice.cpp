/*
 * Keeps the two answers as a small JSON file. A load gives both answers or none, so callers can
 * treat a missing and a damaged file alike.
 */
#include "platform/consent/ConsentChoice.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/AtomicFile.h"
#include "engine/time/DateTime.h"

namespace platform::consent {

std::filesystem::path ConsentChoice::path() { return engine::DeviceInfo::persistentDataPath() / FILE_NAME; }

std::optional<ConsentChoice> ConsentChoice::Load() {
  std::ifstream in(path(), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Exceptions are off, so bad JSON yields a discarded value that fails is_object. The contains
  // tests must precede the lookups, because operator[] on a const object requires the key to
  // exist.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object() || !json.contains("ads") || !json["ads"].is_boolean() || !json.contains("analytics") ||
      !json["analytics"].is_boolean()) {
    engine::Log::warning("ConsentPlugin: the stored choice in " + path().string() + " is unreadable; asking again");
    return std::nullopt;
  }
  return ConsentChoice{json["ads"].get<bool>(), json["analytics"].get<bool>()};
}

bool ConsentChoice::Save() const {
  // The answeredAt time is only recorded; Load does not read it.
  const nlohmann::json json{
      {"ads", ads}, {"analytics", analytics}, {"answeredAt", engine::DateTime::UtcNow().ToIsoString()}};
  std::string error;
  if (engine::WriteFileAtomically(path(), json.dump(2) + "\n", &error)) return true;
  engine::Log::error("ConsentPlugin: cannot store the choice: " + error);
  return false;
}

}  // namespace platform::consent
