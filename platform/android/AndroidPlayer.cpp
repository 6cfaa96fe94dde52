/*
 * Knows one static field and no methods. An empty optional means the name is unknown, while an
 * empty BridgeValue means the field is known but has no value.
 */
#include "platform/android/AndroidPlayer.h"

namespace platform::android {

std::optional<engine::BridgeValue> AndroidPlayer::callStatic(std::string_view /*method*/,
                                                             std::span<const engine::BridgeValue> /*args*/) {
  return std::nullopt;
}

std::optional<engine::BridgeValue> AndroidPlayer::getStatic(std::string_view field) {
  if (field != "currentActivity") return std::nullopt;
  if (!hasActivity_) return engine::BridgeValue{};
  return engine::BridgeValue{std::string(DESKTOP_ACTIVITY)};
}

}  // namespace platform::android
