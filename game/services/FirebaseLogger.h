#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Slot.h"
#include "game/links/EngagementLinks.h"
#include "game/services/FirebaseReady.h"
#include "game/services/GdprDependAnalyticsService.h"
#include "game/services/StatsMap.h"
#include "platform/firebase/Analytics.h"

namespace Velquiz {

using FirebaseParameters = std::vector<platform::firebase::Parameter>;

// The analytics sink of the backend SDK. Its service is ready once the SDK is usable (or at
// once when the scene does not ask to wait for that).
class FirebaseLogger final : public GdprDependAnalyticsService<FirebaseLogger, FirebaseParameters> {
 public:
  bool isDependencyResolve = true;
  bool _isFirebaseReady = false;
  bool isDependencyReady() const { return !isDependencyResolve || _isFirebaseReady; }

  // `stats` as text parameters after the fixed "item_id" = 0 and "game_id" = the package id.
  void SubmitCustomStats(const StatsMap& stats, const std::string& _parameterName);
  void LogLevelComplete(int level, float time, const std::string& gamemode, const std::string& difficulty);
  void SubmitScore(int score, bool isNewRecord);
  void SubmitAmount(int amount, bool isNewRecord);
  void SubmitScoreAmount(int score, int amount, bool isNewRecord);

  void Reflect(engine::FieldVisitor& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnInitialization() override {}
  bool CheckConditions() override { return isDependencyReady(); }
  void SendEvent(const std::string& name, const FirebaseParameters& parameters) override;

 private:
  // The engagement flows' view of this logger.
  class EngagementStats final : public ICustomStatsLogger {
   public:
    explicit EngagementStats(FirebaseLogger& logger) : logger_(logger) {}
    void SubmitCustomStats(const std::map<std::string, std::string>& stats, std::string_view name) override;

   private:
    FirebaseLogger& logger_;
  };

  FirebaseReady firebaseReady_;
  EngagementStats engagementStats_{*this};
  engine::Slot<ICustomStatsLogger>::Installation engagementLink_;
};

}  // namespace Velquiz
