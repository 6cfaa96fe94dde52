#include "platform/gaid/DesktopGaidPlugin.h"

#include <openssl/rand.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/json/JsonNumbers.h"
#include "engine/resources/AtomicFile.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"
#include "engine/settings/Settings.h"

namespace platform::gaid {
namespace {

bool isIdentifier(const std::string& text) {
  // 32 hex digits and 4 dashes make 36 characters. Upper-case digits are refused, so text holding
  // them counts as no identifier.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string MakeAdvertisingId() {
  unsigned char bytes[16];
  // RAND_bytes returns 1 on success; otherwise the empty text tells advertisingId() that nothing
  // was made.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the ones
    // isIdentifier() checks.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

std::string DesktopGaidPlugin::advertisingId() {
  // A made-up id is one of the run's inputs: a recorded session keeps it, a replay gets it back.
  const auto event = engine::Session::workerEvent("advertising-id", [] {
    return nlohmann::json{{"id", storedOrMade()}};
  });
  return engine::TextOf(event, "id");
}

std::string DesktopGaidPlugin::storedOrMade() {
  const auto path = engine::DeviceInfo::persistentDataPath() / GAID_FILE;
  // One string for every return: gcc 12 misreads the move of a second one as out of bounds.
  std::string id;
  {
    std::ifstream in(path);
    std::getline(in, id);
  }
  if (isIdentifier(id)) return id;
  id = MakeAdvertisingId();
  if (!id.empty() && !engine::WriteFileAtomically(path, id + "\n")) id.clear();
  return id;
}

std::optional<engine::BridgeValue> DesktopGaidPlugin::callStatic(std::string_view method,
                                                                 std::span<const engine::BridgeValue> args) {
  if (method != "GetGaid") return std::nullopt;
  if (args.size() != 2 || engine::BridgeText(args[0]).empty()) {
    engine::Log::error("GaidGetter: GetGaid needs the activity and the object name");
    return engine::BridgeValue{};
  }
  const std::string objectName = engine::BridgeText(args[1]);
  const auto knobs = engine::Settings::get(GAID_PLUGIN_SETTING);
  const std::string where = "setting \"" + std::string(GAID_PLUGIN_SETTING) + "\"";
  const bool neverAnswer = engine::JsonFieldOr(knobs, "neverAnswer", false, where);
  const int failTimes = engine::JsonFieldOr(knobs, "failTimes", 0, where);
  if (neverAnswer) return engine::BridgeValue{};
  auto* world = engine::World::currentOrNull();
  if (world == nullptr) return engine::BridgeValue{};
  if (failuresGiven_ < failTimes) {
    ++failuresGiven_;
    world->PostMessage(objectName, "SubmitError",
                       "Advertising id is not available (" + std::to_string(failuresGiven_) + " of " +
                           std::to_string(failTimes) + " failures)");
    return engine::BridgeValue{};
  }
  const std::string id = advertisingId();
  if (id.empty()) {
    world->PostMessage(objectName, "SubmitError", "Advertising id could not be kept in the data folder");
  } else {
    world->PostMessage(objectName, "SubmitGaid", id);
  }
  return engine::BridgeValue{};
}

}  // namespace platform::gaid
