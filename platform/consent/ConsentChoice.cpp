/*
 * Keeps the two consent answers as a small JSON file in the data folder. Save writes what Text
 * builds and Load passes the file's contents to Read, so Text and Read must agree on the keys.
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
  // A file that cannot be opened counts as no stored choice, without a warning; only one that
  // opens and does not read as a choice is logged.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto choice = Read(text.str());
  if (!choice)
    engine::Log::warning("ConsentPlugin: the stored choice in " + path().string() + " is unreadable; asking again");
  return choice;
}

std::optional<ConsentChoice> ConsentChoice::Read(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so is
  // refused below.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto ads = json.find("ads");
  const auto analytics = json.find("analytics");
  if (ads == json.end() || !ads->is_boolean() || analytics == json.end() || !analytics->is_boolean())
    return std::nullopt;
  return ConsentChoice{ads->get<bool>(), analytics->get<bool>()};
}

// The answeredAt time is for whoever opens the file; Read does not look at it.
std::string ConsentChoice::Text() const {
  const nlohmann::json json{
      {"ads", ads}, {"analytics", analytics}, {"answeredAt", engine::DateTime::UtcNow().ToIsoString()}};
  return json.dump(2) + "\n";
}

bool ConsentChoice::Save() const {
  std::string error;
  if (engine::WriteFileAtomically(path(), Text(), &error)) return true;
  engine::Log::error("ConsentPlugin: cannot store the choice: " + error);
  return false;
}

}  // namespace platform::consent
