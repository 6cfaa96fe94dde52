#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/time/DateTime.h"
#include "game/foundation/SingletonMono.h"

namespace Velquiz {

class FirebaseRemoteConfigController;

// Asks the player, when the rule allows, whether they like the game and, if so, to rate it
// in the store. The rule: a remote share of players (by a draw kept per install), a count of
// events, a minimum time since start or the last ask, and two opt-outs kept for good (the
// player said no, or rated). The dialogs go through the native popup queue; every step is an
// analytics event.
class RateUsPopupController final : public SingletonMono<RateUsPopupController> {
 public:
  // Remote configuration keys.
  static constexpr std::string_view FB_USER_SHOW_PERCENTAGE = "rate_dialog_show_percentage";
  static constexpr std::string_view FB_SHOW_AFTER_EVENTS_COUNTED = "rate_dialog_matches_required";
  static constexpr std::string_view FB_SHOW_AFTER_TIME_SECONDS = "rate_dialog_delay";
  // Preference store keys.
  static constexpr std::string_view USER_RATEUS_POPUP_PERCENT_KEY = "RATE_US_PERCENT";
  static constexpr std::string_view USER_SAY_NO_KEY = "USER_SAY_NO";
  static constexpr std::string_view EVENTS_COUNTER_KEY = "RateUsEventsCounter";
  static constexpr std::string_view ALREADY_RATED_KEY = "RateUs_alreadyRated";

  // Counts an event if asked, then asks after `delay` seconds of game time if the rule allows.
  void OpinionDialogShow(bool isAddEvent, float delay);
  void RateUsDialogShow();
  void AddEventCounter();

  int eventsCounter() const;
  void setEventsCounter(int value);
  bool isAlreadyRated() const;
  void setIsAlreadyRated(bool value);
  engine::DateTime nextTimeShow() const { return nextTimeShow_; }
  // Raised when the opinion dialog opens.
  engine::Event<>& onDialogShow() { return onDialogShow_; }
  static bool isTriggeredOnStart() { return _isTriggeredOnStart; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int _userRateUsPercent();
  bool _isEnabledByExperiment();
  bool _isAllowedShowByTime() const;
  bool _isDialogReady();
  bool _isUserSayNo() const;
  void set_isUserSayNo(bool value);
  int RemoteInt(std::string_view key) const;
  void SetNextTimeShowFromNow();
  void OnRemoteUpdated();
  void OpinionShow_();
  static engine::Routine TriggerOnStart(engine::Ref<RateUsPopupController> self);
  static void Report(std::string_view eventName);
  static std::string Text(std::string_view key, std::string_view fallback);
  void Log(std::string_view msg) const;

  int _showAfterEventCounted = 0;
  int _secondsToNextShowing = 90;
  bool _isSaveEventCountingBetweenSessions = false;
  bool _isTriggerOnStart = false;
  bool _isDebug = true;
  bool _isLog = true;

  int _eventsCounter = 0;
  engine::DateTime _timeStart;
  engine::DateTime nextTimeShow_;
  engine::Event<> onDialogShow_;
  // The remote configuration while subscribed to its first update.
  engine::Ref<FirebaseRemoteConfigController> remote_;
  engine::SubscriptionToken remoteToken_ = 0;
  static inline bool _isTriggeredOnStart = false;
  static inline bool teardownRegistered_ = false;
};

}  // namespace Velquiz
