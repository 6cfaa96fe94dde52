#pragma once

namespace platform::analytics {

// The engine's built-in usage analytics: its collection switch and its device-statistics
// switch. The desktop engine collects nothing; the switches are kept so that the game's
// privacy choices are visible. Both start off. Safe from any thread.
class UsageAnalytics {
 public:
  static bool enabled();
  static void setEnabled(bool value);
  static bool deviceStatsEnabled();
  static void setDeviceStatsEnabled(bool value);
};

}  // namespace platform::analytics
