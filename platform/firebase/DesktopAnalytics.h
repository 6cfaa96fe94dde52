#pragma once

#include "platform/firebase/Analytics.h"

namespace platform::firebase {

// Delivers every event at once as a line of the analytics log (sink "Firebase").
class DesktopAnalytics final : public Analytics {
 public:
  static constexpr const char* SINK = "Firebase";
  void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
};

}  // namespace platform::firebase
