/*
 * Holds two independent process-wide atomics, so changing one switch leaves the other as it was,
 * and nothing here acts on either value.
 */
#include "platform/analytics/UsageAnalytics.h"

#include <atomic>

namespace platform::analytics {
namespace {
std::atomic<bool> collection{false};
std::atomic<bool> deviceStats{false};
}  // namespace

bool UsageAnalytics::enabled() { return collection.load(); }
void UsageAnalytics::setEnabled(bool value) { collection.store(value); }
bool UsageAnalytics::deviceStatsEnabled() { return deviceStats.load(); }
void UsageAnalytics::setDeviceStatsEnabled(bool value) { deviceStats.store(value); }

}  // namespace platform::analytics
