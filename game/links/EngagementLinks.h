#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Slot.h"

namespace Velquiz {

// The analytics sink the engagement flows report their steps to (the backend's analytics
// logger installs itself here); while none is there, nothing is reported.
class ICustomStatsLogger {
 public:
  virtual ~ICustomStatsLogger() = default;
  virtual void SubmitCustomStats(const std::map<std::string, std::string>& stats, std::string_view name) = 0;
};

struct EngagementLinks {
  static inline constinit engine::Slot<ICustomStatsLogger> logger;
};

}  // namespace Velquiz
