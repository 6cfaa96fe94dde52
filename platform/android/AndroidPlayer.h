#pragma once

#include <memory>

#include "engine/app/Bridge.h"

namespace platform::android {

// The engine's Android player class, whose static field "currentActivity" plugins are handed.
inline constexpr const char* ANDROID_PLAYER_CLASS = "com.velquiz.engine.VelquizPlayer";
// The desktop has one activity; this text stands for it.
inline constexpr const char* DESKTOP_ACTIVITY = "desktop-activity";

// Answers "currentActivity" (nothing when `hasActivity` is false, as before an activity exists).
class AndroidPlayer final : public engine::BridgeClass {
 public:
  explicit AndroidPlayer(bool hasActivity = true) : hasActivity_(hasActivity) {}
  std::optional<engine::BridgeValue> callStatic(std::string_view method,
                                                std::span<const engine::BridgeValue> args) override;
  std::optional<engine::BridgeValue> getStatic(std::string_view field) override;

 private:
  bool hasActivity_;
};

}  // namespace platform::android
