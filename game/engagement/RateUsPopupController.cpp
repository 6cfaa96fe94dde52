/*
 * Decides when to open the opinion dialog and handles the answers to it and to the rating dialog
 * that may follow. `Start` registers the remote defaults and sets the earliest time for an ask,
 * which the first remote update then recomputes. `OpinionDialogShow` is the entry point for
 * events: it passes through the experiment, time, count and opt-out gates before `OpinionShow_`
 * opens the first dialog, whose Yes leads to `RateUsDialogShow`. The answers come back through
 * callbacks that write the opt-outs or move the time, and the gates read those on the next call.
 */
#include "game/engagement/RateUsPopupController.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/text/BoolText.h"
#include "game/dialogs/MobileNativePopupsController.h"
#include "game/foundation/Coroutines.h"
#include "game/links/EngagementLinks.h"
#include "game/localization/LocalizationController.h"
#include "game/services/FirebaseRemoteConfigController.h"

namespace Velquiz {

ENGINE_REGISTER_COMPONENT(RateUsPopupController, "RateUsPopupController")

namespace {

engine::PreferenceStore& prefs() { return engine::PreferenceStore::instance(); }

}  // namespace

void RateUsPopupController::Reflect(engine::FieldVisitor& fields) {
  fields("_showAfterEventCounted", _showAfterEventCounted);
  fields("_secondsToNextShowing", _secondsToNextShowing);
  fields("_isSaveEventCountingBetweenSessions", _isSaveEventCountingBetweenSessions);
  fields("_isTriggerOnStart", _isTriggerOnStart);
  fields("_isDebug", _isDebug);
  fields("_isLog", _isLog);
}

void RateUsPopupController::Log(std::string_view msg) const {
  static const engine::PrefixedLog log("### [RateUsPopup]: ");
  if (_isLog) log.log(msg);
}

// ---------------------------------------------------------------- stored and derived values

int RateUsPopupController::eventsCounter() const {
  // The same flag picks the store here and in `setEventsCounter`, so a read finds what was last
  // written. With the flag off the count lives in the component and starts at 0 with each new one.
  if (_isSaveEventCountingBetweenSessions) return prefs().getInt(EVENTS_COUNTER_KEY, 0);
  return _eventsCounter;
}

void RateUsPopupController::setEventsCounter(int value) {
  if (_isSaveEventCountingBetweenSessions) {
    prefs().setInt(EVENTS_COUNTER_KEY, value);
  } else {
    _eventsCounter = value;
  }
}

bool RateUsPopupController::isAlreadyRated() const { return prefs().getInt(ALREADY_RATED_KEY, 0) == 1; }

void RateUsPopupController::setIsAlreadyRated(bool value) { prefs().setInt(ALREADY_RATED_KEY, value ? 1 : 0); }

// The first read also writes a 0, so the key exists from then on even if the player was never
// asked.
bool RateUsPopupController::_isUserSayNo() const {
  if (!prefs().hasKey(USER_SAY_NO_KEY)) prefs().setInt(USER_SAY_NO_KEY, 0);
  return prefs().getInt(USER_SAY_NO_KEY, 0) == 1;
}

void RateUsPopupController::set_isUserSayNo(bool value) { prefs().setInt(USER_SAY_NO_KEY, value ? 1 : 0); }

// The draw is made once and stored, so a player stays on the same side of a fixed share across
// sessions, and raising the remote share only adds players. A stored draw is returned before debug
// mode is looked at.
int RateUsPopupController::_userRateUsPercent() {
  if (prefs().hasKey(USER_RATEUS_POPUP_PERCENT_KEY)) return prefs().getInt(USER_RATEUS_POPUP_PERCENT_KEY, 0);
  // In debug mode every player is in the experiment, and nothing is drawn for good.
  if (_isDebug) return 0;
  const int value = engine::Random::range(1, 100);
  prefs().setInt(USER_RATEUS_POPUP_PERCENT_KEY, value);
  Log("User RateUs percent is " + std::to_string(value));
  return value;
}

int RateUsPopupController::RemoteInt(std::string_view key) const {
  return FirebaseRemoteConfigController::instance()->GetValue<int>(key, 0);
}

// A player is in when the draw is not above the remote share: with a share of 30, a draw of 30
// passes and 31 does not. The debug draw of 0 passes even a share of 0.
bool RateUsPopupController::_isEnabledByExperiment() {
  const int percent = RemoteInt(FB_USER_SHOW_PERCENTAGE);
  Log("firebase percent is " + std::to_string(percent));
  return percent >= _userRateUsPercent();
}

bool RateUsPopupController::_isAllowedShowByTime() const { return engine::DateTime::UtcNow() > nextTimeShow_; }

bool RateUsPopupController::_isDialogReady() {
  const bool byTime = _isAllowedShowByTime();
  const int count = eventsCounter();
  const int required = RemoteInt(FB_SHOW_AFTER_EVENTS_COUNTED);
  // Both conditions must hold, and reaching the count exactly is enough: 3 of 3 is ready, 2 of 3
  // is not. A required count of 0 leaves only the time to wait for.
  const bool ready = byTime && count >= required;
  if (ready) {
    Log("Dialog ready! (" + std::to_string(count) + "/" + std::to_string(required));
  } else {
    Log(std::string("Dialog not ready. Time: ") + engine::boolText(byTime) + " | now " +
        engine::DateTime::UtcNow().ToIsoString() + " | next " + nextTimeShow_.ToIsoString() + " | delay " +
        std::to_string(RemoteInt(FB_SHOW_AFTER_TIME_SECONDS)) + " | events " + std::to_string(count) + "/" +
        std::to_string(required));
  }
  return ready;
}

void RateUsPopupController::SetNextTimeShowFromNow() {
  nextTimeShow_ = engine::DateTime::UtcNow().AddSeconds(RemoteInt(FB_SHOW_AFTER_TIME_SECONDS));
}

// ---------------------------------------------------------------- lifecycle

void RateUsPopupController::Start() {
  // Both flags are static, so the hook is registered once however many controllers start. It
  // clears the trigger flag at teardown, so that the start trigger can run again in the next
  // world.
  if (!teardownRegistered_) {
    teardownRegistered_ = true;
    engine::World::addTeardownHook([] { _isTriggeredOnStart = false; });
  }
  _timeStart = engine::DateTime::UtcNow();
  auto* remote = FirebaseRemoteConfigController::instance();
  // The defaults go in before `SetNextTimeShowFromNow` reads the delay; otherwise that read could
  // fall back to 0 and allow an ask at once.
  remote->AddDefault(std::string(FB_USER_SHOW_PERCENTAGE), "0");
  remote->AddDefault(std::string(FB_SHOW_AFTER_EVENTS_COUNTED), std::to_string(_showAfterEventCounted));
  remote->AddDefault(std::string(FB_SHOW_AFTER_TIME_SECONDS), std::to_string(_secondsToNextShowing));
  SetNextTimeShowFromNow();
  Log("Next show allowed at: " + nextTimeShow_.ToIsoString());
  remoteToken_ = remote->onUpdated().subscribe(weakly(&RateUsPopupController::OnRemoteUpdated));
  remote_ = remote->selfRef<FirebaseRemoteConfigController>();
  if (_isTriggerOnStart && !_isTriggeredOnStart) {
    _isTriggeredOnStart = true;
    StartCoroutine(TriggerOnStart(selfRef<RateUsPopupController>()));
  }
}

void RateUsPopupController::OnDestroy() {
  if (auto* remote = remote_.get()) remote->onUpdated().unsubscribe(remoteToken_);
  remote_.reset();
  SingletonMono<RateUsPopupController>::OnDestroy();
}

// Acts on the first update only, then drops the subscription. The delay is counted from the start,
// not from the update: started at 12:00:00 and updated at 12:00:20 with a delay of 300, the next
// ask is allowed after 12:05:00.
void RateUsPopupController::OnRemoteUpdated() {
  auto* remote = remote_.get();
  if (!remote) return;
  remote->onUpdated().unsubscribe(remoteToken_);
  remote_.reset();
  const int delay = RemoteInt(FB_SHOW_AFTER_TIME_SECONDS);
  nextTimeShow_ = _timeStart.AddSeconds(delay);
  Log("Set NextTimeShow " + nextTimeShow_.ToIsoString() + " |  delay " + std::to_string(delay));
}

// Static and given a `Ref`, so the routine doesn't touch a controller destroyed during the two
// seconds.
engine::Routine RateUsPopupController::TriggerOnStart(engine::Ref<RateUsPopupController> self) {
  co_await engine::WaitForSecondsRealtime{2.0f};
  if (auto* controller = self.get()) controller->OpinionDialogShow(true, 0.0f);
}

// ---------------------------------------------------------------- the flow

void RateUsPopupController::AddEventCounter() {
  setEventsCounter(eventsCounter() + 1);
  Log("you got " + std::to_string(eventsCounter()) + " wins");
}

void RateUsPopupController::OpinionDialogShow(bool isAddEvent, float delay) {
  // The event counts even when a gate below then refuses the dialog.
  if (isAddEvent) AddEventCounter();
  if (!_isEnabledByExperiment() || !_isDialogReady() || _isUserSayNo() || isAlreadyRated()) return;
  if (delay <= 0.0001f) {
    OpinionShow_();
    return;
  }
  // The weak binding keeps the delayed call from reaching a destroyed controller.
  Coroutines::ActionDelayed(weakly(&RateUsPopupController::OpinionShow_), delay);
}

void RateUsPopupController::OpinionShow_() {
  onDialogShow_.invoke();
  // The wait and the count restart when the dialog opens, not when it is answered, so a dismissal
  // also costs a full new round.
  SetNextTimeShowFromNow();
  setEventsCounter(0);
  Report("ask_opinion_dialog_show");
  auto self = selfRef<RateUsPopupController>();
  MobileNativePopupsController::instance()->ShowDialog(
      "", Text("rateus_opinion_text", "Do you like the game?"), Text("button_no", "No"), Text("button_yes", "Yes"),
      [self] {
        Report("ask_opinion_dialog_No_press");
        // Stored in the preferences, so this No closes the gate in later sessions too.
        if (auto* controller = self.get()) controller->set_isUserSayNo(true);
      },
      [self] {
        Report("ask_opinion_dialog_yes_press");
        if (auto* controller = self.get()) controller->RateUsDialogShow();
      },
      [self] {
        if (auto* controller = self.get()) controller->Log("DISMISS");
      });
}

void RateUsPopupController::RateUsDialogShow() {
  Report("rate_dialog_show");
  // Drops events counted while the opinion dialog was open.
  setEventsCounter(0);
  auto self = selfRef<RateUsPopupController>();
  MobileNativePopupsController::instance()->ShowRate(
      Text("rateus_title", "Rate Us!"), Text("rateus_text", "Please rate the game on its store page"),
      Text("button_yes", "Yes"), Text("button_no", "No"), Text("button_later", "Later"),
      [self] {
        Report("rate_dialog_yes_press");
        // Pressing Yes is what counts as rated; no result from the store is waited for here.
        if (auto* controller = self.get()) controller->setIsAlreadyRated(true);
      },
      [self] {
        Report("rate_dialog_no_press");
        if (auto* controller = self.get()) controller->set_isUserSayNo(true);
      },
      [self] {
        auto* controller = self.get();
        if (controller) controller->Log("LATER_CHOISE");
        Report("rate_dialog_later_press");
        // Later stores no opt-out; it only restarts the wait, this time from the answer.
        if (controller) controller->SetNextTimeShowFromNow();
      });
}

void RateUsPopupController::Report(std::string_view eventName) {
  // Without a logger the event is dropped and the flow goes on.
  if (auto* logger = EngagementLinks::logger.get()) logger->SubmitCustomStats({}, eventName);
}

// The player's language when the table has the text, else the English one.
std::string RateUsPopupController::Text(std::string_view key, std::string_view fallback) {
  std::string text = NimbLocalization::LocalizationController::GetLocalizedString(key);
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace Velquiz
