#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/time/DateTime.h"
#include "game/links/GameplayLinks.h"
#include "game/links/ScreenLinks.h"
#include "game/services/GdprDependAnalyticsService.h"

namespace Velquiz {

// Reports the player's progress to the maker's statistics server: one HTTP GET per report,
// whose query carries the app, the advertising identifier and the report's values. Reports
// wait for the identifier and for consent; a report that fails is logged and lost.
class NetworkStatsSender final : public GdprDependAnalyticsService<NetworkStatsSender, std::string>,
                                 public IScoreSubmitter,
                                 public IAmountSubmitter {
 public:
  enum class ServerType { newServer = 0 };
  // The base address of the statistics server (ending in "/games/").
  static constexpr const char* SERVER_SETTING = "statsServerUrl";
  // Seconds a report may take in all; below the submit cooldown, so that a server that never
  // answers holds at most one socket open.
  static constexpr const char* TIMEOUT_SETTING = "statsRequestTimeout";
  static constexpr double DEFAULT_TIMEOUT = 8.0;
  // A report's values in the order they are sent.
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  std::string AppIdentifier() const;
  void setAppIdentifier(const std::string& value);

  void SubmitScore(int score, bool isNewRecord) override;
  void SubmitAmount(int amount, bool isNewRecord) override;
  void SubmitScoreAmount(int score, int amount, bool isNewRecord);
  void SubmitCustomStats(const std::map<std::string, std::string>& stats, bool isNewRecord) override;
  void SubmitScoreCooldown(int score, bool isNewRecord);
  void SubmitScoreCooldownForced(bool isNewRecord);
  void SubmitScoreAmountCooldownForced(int amount, bool isNewRecord);

  void SetScoreMultiplier(int multiplier, int seconds);
  void SetScoreMultiplier(int multiplier);
  int GetScoreMultiplied(int score);

  // The report's address: base, app, identifier and values, each outside value escaped.
  std::string BuildAddress(const Parameters& parameters) const;
  // The address as the log may show it: the advertising identifier cut short.
  static std::string AddressForLog(const std::string& address);

  void Reflect(engine::FieldVisitor& f) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnInitialization() override {}
  bool CheckConditions() override;
  void SendEvent(const std::string& name, const std::string& parameters) override;

 private:
  void Submit(Parameters parameters, bool isNewRecord);
  engine::Routine SendRoutine(std::string address);

  engine::Slot<IScoreSubmitter>::Installation scoreLink_;
  engine::Slot<IAmountSubmitter>::Installation amountLink_;
  std::map<ServerType, std::string> _serverList;
  std::int32_t _scoreMultiplier = 1;
  engine::DateTime _multiplierStartsTime;
  std::int32_t _multiplierDuration = 0;
  bool _isMultiplierSet = false;
  ServerType _server = ServerType::newServer;
  bool _isCustomIdentifier = false;
  std::string _identifierCustom;
  float _timeLastSend = 0.0f;
  std::int32_t _scoreDelayed = 0;
  float _cooldown = 10.0f;
  bool _isIgnoreOnCooldown = false;
};

}  // namespace Velquiz
