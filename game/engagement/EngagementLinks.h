#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Velquiz {

// The analytics sink the engagement flows report their steps to (the backend's analytics
// logger registers itself here); an unregistered sink is simply not called.
class ICustomStatsLogger {
 public:
  virtual ~ICustomStatsLogger() = default;
  virtual void SubmitCustomStats(const std::map<std::string, std::string>& stats, std::string_view name) = 0;
};

struct EngagementLinks {
  static std::function<ICustomStatsLogger*()>& firebaseLogger() {
    static std::function<ICustomStatsLogger*()> provider;
    return provider;
  }
  static ICustomStatsLogger* logger() {
    auto& provider = firebaseLogger();
    return provider ? provider() : nullptr;
  }
};

}  // namespace Velquiz
