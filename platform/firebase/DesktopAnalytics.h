#pragma once

#include "platform/firebase/Analytics.h"

namespace platform::firebase {

// Delivers every event at once as a line of the analytics log (sink "firebase").
class DesktopAnalytics final : public Analytics {
 public:
  static constexpr const char* SINK = "firebase";
  void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
};

}  // namespace platform::firebase
