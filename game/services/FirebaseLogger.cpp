/*
 * Turns scores, amounts and level results into analytics events for the backend SDK. The submit
 * methods fill a StatsMap and pass it to SubmitCustomStats, which adds the fixed parameters and
 * calls the base class's LogEvent; SendEvent is the last step, handing an event to the analytics
 * client. The engagement flows enter at SubmitCustomStats too, through a small adapter installed
 * in Awake and withdrawn in OnDestroy.
 */
#include "game/services/FirebaseLogger.h"

#include "engine/device/DeviceInfo.h"
#include "engine/json/NumberText.h"
#include "engine/scene/ComponentRegistry.h"
#include "platform/firebase/Backend.h"

namespace Velquiz {

// Copies the caller's std::map into the StatsMap that the logger's own overload takes; map keys
// are unique, so no entry is lost to a clash.
void FirebaseLogger::EngagementStats::SubmitCustomStats(const std::map<std::string, std::string>& stats,
                                                        std::string_view name) {
  StatsMap ordered;
  for (const auto& [key, value] : stats) ordered.emplace(key, value);
  logger_.SubmitCustomStats(ordered, std::string(name));
}

void FirebaseLogger::Reflect(engine::FieldVisitor& f) {
  GdprDependAnalyticsService::Reflect(f);
  f("isDependencyResolve", isDependencyResolve);
}

void FirebaseLogger::Awake() {
  _name = "FirebaseLogger";
  GdprDependAnalyticsService::Awake();
  // A duplicate logger stops here, so it cannot put its own adapter in the engagement slot.
  if (instance() != this) return;
  // The rate-us flow reports its steps through this logger.
  engagementLink_ = EngagementLinks::logger.install(engagementStats_);
}

void FirebaseLogger::OnDestroy() {
  // The adapter refers back to this logger, so it leaves the slot before the teardown goes on.
  engagementLink_.reset();
  GdprDependAnalyticsService::OnDestroy();
}

void FirebaseLogger::Start() {
  GdprDependAnalyticsService::Start();
  // The flag set here is what isDependencyReady, and through it CheckConditions, waits for while
  // isDependencyResolve is true. The Ref skips the write if the logger is already gone.
  firebaseReady_.subscribe([self = selfRef<FirebaseLogger>()] {
    if (self) self->_isFirebaseReady = true;
  });
}

void FirebaseLogger::SendEvent(const std::string& name, const FirebaseParameters& parameters) {
  platform::firebase::Backend::current().analytics().LogEvent(name, parameters);
}

// Despite its name, _parameterName is the event's name. Stats {"score": "120"} sent as
// "level_complete" become an event of that name with item_id 0, game_id and score "120".
void FirebaseLogger::SubmitCustomStats(const StatsMap& stats, const std::string& _parameterName) {
  engine::Log::log("FirebaseLogger: Submit firebase stats");
  FirebaseParameters parameters;
  // Room for the two fixed parameters on top of the stats.
  parameters.reserve(stats.size() + 2);
  parameters.emplace_back(platform::firebase::Analytics::ParameterItemId, std::int64_t{0});
  parameters.emplace_back("game_id", engine::DeviceInfo::packageIdentifier());
  for (const auto& [key, value] : stats) parameters.emplace_back(key, value);
  LogEvent(_parameterName, std::move(parameters));
}

void FirebaseLogger::LogLevelComplete(int level, float time, const std::string& gamemode,
                                      const std::string& difficulty) {
  // Numbers travel as text, since the values of a StatsMap are sent as strings.
  StatsMap stats;
  stats.emplace(platform::firebase::Analytics::ParameterItemName, "level_complete");
  stats.emplace("level", std::to_string(level));
  stats.emplace("completition_time", engine::formatNumber(time));
  stats.emplace("game_mode", gamemode);
  stats.emplace("difficulty", difficulty);
  SubmitCustomStats(stats, "level_complete");
}

// Shares its event name with LogLevelComplete; the parameters present tell the two apart, as this
// one has a score but no level.
void FirebaseLogger::SubmitScore(int score, bool /*isNewRecord*/) {
  StatsMap stats;
  stats.emplace("score", std::to_string(score));
  SubmitCustomStats(stats, "level_complete");
}

void FirebaseLogger::SubmitAmount(int amount, bool /*isNewRecord*/) {
  StatsMap stats;
  stats.emplace("amount", std::to_string(amount));
  SubmitCustomStats(stats, "level_complete");
}

void FirebaseLogger::SubmitScoreAmount(int score, int amount, bool /*isNewRecord*/) {
  StatsMap stats;
  stats.emplace("score", std::to_string(score));
  stats.emplace("amount", std::to_string(amount));
  SubmitCustomStats(stats, "level_complete");
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::FirebaseLogger, "FirebaseLogger")
