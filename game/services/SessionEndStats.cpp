/*
 * Cuts the app's running time into sessions and reports each one as it ends. The pause and focus
 * callbacks both lead to HandleChange, and isTriggerByFocus decides which of them counts. Going
 * away sends the report; coming back starts a new session, which resets the start time and the ad
 * counters, so the report has to read them first. An announced ad sets _isPauseForAds, and that
 * flag makes HandleChange skip both the report and the reset for one trip.
 */
#include "game/services/SessionEndStats.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/device/DeviceInfo.h"
#include "engine/json/NumberText.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/text/BoolText.h"
#include "game/foundation/Extensions.h"
#include "game/links/AdsSessionLink.h"
#include "game/services/FirebaseLogger.h"
#include "game/services/StatsMap.h"
#include "game/services/UnixSeconds.h"

namespace Velquiz {
void SessionEndStats::Reflect(engine::FieldVisitor& f) {
  f("isSendStats", isSendStats);
  f("isTriggerByFocus", isTriggerByFocus);
  f("isLog", isLog);
}

void SessionEndStats::Log(std::string_view msg) const {
  static const engine::PrefixedLog log("Analytics [Session]: ");
  if (isLog) log.log(msg);
}

// An empty stored text counts as not stored yet. The first call therefore fixes the value, and
// later calls return it even after the app is updated.
std::string SessionEndStats::versionOnInstall() {
  auto& prefs = engine::PreferenceStore::instance();
  std::string stored = prefs.getString(VERSION_KEY);
  if (stored.empty()) {
    stored = engine::DeviceInfo::version();
    prefs.setString(VERSION_KEY, stored);
  }
  return stored;
}

engine::DateTime SessionEndStats::dateInstall() {
  auto& prefs = engine::PreferenceStore::instance();
  std::string stored = prefs.getString(DATE_INSTALL_KEY);
  if (stored.empty()) {
    // The moment is kept as file time in decimal text; a stored text that cannot be parsed is read
    // back as file time 0.
    stored = std::to_string(engine::DateTime::UtcNow().ToFileTimeUtc());
    prefs.setString(DATE_INSTALL_KEY, stored);
  }
  return engine::DateTime::FromFileTimeUtc(engine::parseInt64(stored).value_or(0));
}

double SessionEndStats::GetSessionLength() const { return engine::DateTime::UtcNow().SecondsSince(_dtSessionStart); }

// Only marks the name as used; running the action is up to the caller, who asks
// IsOnePerSessionAllowed first. A name marked twice is stored once, and StartSession clears the
// marks.
void SessionEndStats::OncePerSessionDo(const std::string& name) {
  if (!_perSessionActions) _perSessionActions.emplace();
  if (std::find(_perSessionActions->begin(), _perSessionActions->end(), name) == _perSessionActions->end())
    _perSessionActions->push_back(name);
}

bool SessionEndStats::IsOnePerSessionAllowed(const std::string& name) const {
  return !_perSessionActions ||
         std::find(_perSessionActions->begin(), _perSessionActions->end(), name) == _perSessionActions->end();
}

void SessionEndStats::Start() {
  // The results are dropped on purpose: these calls store the version and date on the first run,
  // before a later update could change what they record.
  versionOnInstall();
  dateInstall();
  StartSession();
  Log("START");
  // One handler serves both the static event and the ad source's own event. Setting the flag twice
  // for the same ad does no harm.
  auto onPause = [self = selfRef<SessionEndStats>()] {
    if (!self) return;
    self->Log("Pause for ads...");
    // While away, the resume to come is the trip's own, not the ad's.
    if (!self->_isAway) self->_isPauseForAds = true;
  };
  pauseForAds_ = engine::connect(AdsSessionLink::onPauseForAds(), onPause);
  IAdsSession* ads = AdsSessionLink::source.get();
  if (engine::Event<>* event = ads ? ads->pauseForAds() : nullptr)
    sourcePauseForAds_ = engine::connect(*event, onPause);
}

void SessionEndStats::OnDestroy() {
  // The connection to the ad source's event is cut before the base class takes the component down.
  sourcePauseForAds_.reset();
  SingletonMono::OnDestroy();
}

void SessionEndStats::StartSession() {
  Log("Reset session");
  if (_perSessionActions) _perSessionActions->clear();
  _dtSessionStart = engine::DateTime::UtcNow();
  if (AdsSessionLink::hasSource() && AdsSessionLink::hasSettings()) AdsSessionLink::countersReset();
  // Listeners are called last, so they already find the cleared marks, the new start time and the
  // reset counters.
  Extensions::SafeInvoke(onSessionReset);
}

void SessionEndStats::OnApplicationPause(bool paused) {
  Log(std::string("pause = ") + engine::boolText(paused));
  if (!isTriggerByFocus) HandleChange(paused);
}

void SessionEndStats::OnApplicationFocus(bool hasFocus) {
  Log(std::string("focus = ") + engine::boolText(hasFocus));
  // Losing focus corresponds to a pause, hence the negation.
  if (isTriggerByFocus) HandleChange(!hasFocus);
}

void SessionEndStats::HandleChange(bool paused) {
  // Recorded before any of the returns below, because the ad handler from Start reads it even when
  // this change is ignored.
  _isAway = paused;
  const std::string state = isTriggerByFocus ? (paused ? "UNFOCUS" : "FOCUS") : (paused ? "PAUSE" : "UNPAUSE");
  if (paused) {
    Log(state);
    // The flag stays set here; the matching resume needs it and clears it.
    if (_isPauseForAds) {
      Log("It's " + state + " for ads - ignoring");
      return;
    }
    SendReport();
    return;
  }
  // Returning without StartSession keeps the old start time, so the time spent in the ad counts:
  // 60 s of play, 30 s of ad and 60 s of play are reported as 150 s.
  if (_isPauseForAds) {
    Log(state + " from ads");
    _isPauseForAds = false;
    return;
  }
  Log(state);
  StartSession();
}

void SessionEndStats::SendReport() {
  if (!isSendStats) {
    Log("Sending stats id DISABLED!");
    return;
  }
  Log("Sending stats!");
  // The counters come through the ads settings, so without them no report goes out at all.
  if (!AdsSessionLink::hasSettings()) return;
  const auto counters = AdsSessionLink::counters();
  StatsMap stats;
  stats.emplace("DateTimeUtcInstall", std::to_string(UnixSeconds(dateInstall())));
  stats.emplace("DateTimeUtcNow", std::to_string(UnixSeconds(engine::DateTime::UtcNow())));
  stats.emplace("versionAtInstall", versionOnInstall());
  stats.emplace("versionCurrent", engine::DeviceInfo::version());
  stats.emplace("sessionLength", engine::formatNumber(SessionLengthSeconds()));
  stats.emplace("banner_shows", std::to_string(counters.bannerShows));
  stats.emplace("interstitial_shows", std::to_string(counters.interstitialShows));
  stats.emplace("rewarded_shows", std::to_string(counters.rewardedShows));
  stats.emplace("banner_clicks", std::to_string(counters.bannerClicks));
  stats.emplace("interstitial_clicks", std::to_string(counters.interstitialClicks));
  stats.emplace("rewarded_clicks", std::to_string(counters.rewardedClicks));
  stats.emplace("rewarded_rewards", std::to_string(counters.rewardedRewards));
  std::string text = "Session stats: \n";
  for (const auto& [key, value] : stats) text += key + " = " + value + "\n";
  Log(text);
  // Without a logger the statistics are dropped; they are not kept for a later try.
  if (FirebaseLogger* logger = FirebaseLogger::instance()) logger->SubmitCustomStats(stats, "session_finished");
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::SessionEndStats, "SessionEndStats")
