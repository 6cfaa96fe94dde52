/*
 * Asks a Java plugin for the user's consent to ads and analytics and passes both answers on to
 * listeners. The class has two roles: the scene component that schedules requests and receives
 * answers by message, and a plain object in defaultPlugin_ that holds the Java activity. A request
 * runs from GetConsent through a delay and a connection check to the static GetConsent, then to
 * the plugin. The static flag isAllowGet lets one request through and then shuts; Start or
 * regained focus reopens it.
 */
#include "game/services/GDPRConsent.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/net/NetworkReachability.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/text/AsciiCase.h"
#include "engine/text/BoolText.h"
#include "game/foundation/Extensions.h"
#include "platform/analytics/UsageAnalytics.h"

namespace Velquiz {

bool GDPRConsent::isFocus = true;
bool GDPRConsent::isAllowGet = true;

namespace {

// Case does not matter, but other texts, "1" and "yes" included, count as a refusal.
bool isTrueText(std::string_view value) { return engine::equalsIgnoringCase(value, "true"); }

}  // namespace

GDPRConsent::GDPRConsent() {
  setMessageHandler("submitUserConsentAds", [this](std::string_view value) { submitUserConsentAds(value); });
  setMessageHandler("submitUserConsentAnalytics",
                    [this](std::string_view value) { submitUserConsentAnalytics(value); });
}

// Builds the plugin handle, which needs an activity: without one the exception leaves no half-made
// handle in defaultPlugin_, and a later getDefaultPlugin call looks the activity up again.
GDPRConsent::GDPRConsent(engine::BridgeValue activity) : tavikFacade(PLUGIN_CLASS) {
  isLog = true;
  debugStateAds = true;
  debugStateAnalytics = true;
  if (std::holds_alternative<std::monostate>(activity)) throw MissingReferenceException("No parent activity specified");
  currentActivity = std::move(activity);
}

void GDPRConsent::registerTeardown() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // A new world is a new process as far as consent goes.
  engine::World::addTeardownHook([] {
    instance_.reset();
    defaultPlugin_.reset();
    isFocus = true;
    isAllowGet = true;
  });
}

std::string GDPRConsent::PUBLISHER_ID_DEFAULT() { return engine::Settings::getString("publisherId"); }

GDPRConsent* GDPRConsent::instance() { return instance_.get(); }

bool GDPRConsent::isAnalyticsEnabledLastTime() {
  return engine::PreferenceStore::instance().getInt(ANALYTICS_LAST_TIME_KEY, 0) == 1;
}

void GDPRConsent::setIsAnalyticsEnabledLastTime(bool value) {
  engine::PreferenceStore::instance().setInt(ANALYTICS_LAST_TIME_KEY, value ? 1 : 0);
}

bool GDPRConsent::isInternetConnectionAvailable() {
  const auto reachability = engine::NetworkReachability::internetReachability();
  return reachability == engine::Reachability::ReachableViaCarrierDataNetwork ||
         reachability == engine::Reachability::ReachableViaLocalAreaNetwork;
}

void GDPRConsent::SwitchUsageAnalytics(bool enabled) {
  platform::analytics::UsageAnalytics::setEnabled(enabled);
  platform::analytics::UsageAnalytics::setDeviceStatsEnabled(enabled);
}

void GDPRConsent::Reflect(engine::FieldVisitor& f) {
  f("isLog", isLog);
  f("publisherID", publisherID);
  onBeforeConsent.reflect(f, "onBeforeConsent");
  onAdsConsent.reflect(f, "onAdsConsent");
  onAnalyticsConsent.reflect(f, "onAnalyticsConsent");
  f("debugStateAds", debugStateAds);
  f("debugStateAnalytics", debugStateAnalytics);
}

void GDPRConsent::Awake() {
  registerTeardown();
  if (instance_ && instance_.get() != this) {
    gameObject().SetActive(false);
    gameObject().world().Destroy(gameObject());
    return;
  }
  instance_ = selfRef<GDPRConsent>();
  gameObject().world().DontDestroyOnLoad(gameObject());
  // The unique name matters because the plugin is given it as the address for its answers, so it
  // is set before Start asks.
  gameObject().setName(gameObject().name() + "_" + std::to_string(gameObject().GetInstanceID()));
  // Until this run's answer arrives the stored choice applies; with nothing stored, analytics are
  // switched off.
  SwitchUsageAnalytics(isAnalyticsEnabledLastTime());
  std::string trimmed = publisherID;
  // Spaces go only from the copy used for the blank test: "  " falls back to the default, while "
  // ab " is kept as it is, spaces included.
  std::erase(trimmed, ' ');
  if (trimmed.empty()) {
    engine::Log::warning("USE DEFAULT GDPR PULISHER ID");
    publisherID = PUBLISHER_ID_DEFAULT();
  }
}

void GDPRConsent::Start() {
  isAllowGet = true;
  isFocus = true;
  GetConsent();
  StartCoroutine(ReGet(selfRef<GDPRConsent>()));
}

void GDPRConsent::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the live component.
  if (instance_.get() == this) instance_.reset();
}

void GDPRConsent::OnApplicationFocus(bool hasFocus) {
  isFocus = hasFocus;
  if (hasFocus) isAllowGet = true;
}

void GDPRConsent::GetConsent() { StartCoroutine(DelayedGetConsent(selfRef<GDPRConsent>())); }

engine::Routine GDPRConsent::DelayedGetConsent(engine::Ref<GDPRConsent> self) {
  // The component can be destroyed during the wait, so self is tested after it.
  co_await engine::WaitForSecondsRealtime{REQUEST_DELAY};
  if (self) self->_GetConsent();
}

engine::Routine GDPRConsent::ReGet(engine::Ref<GDPRConsent> self) {
  // Repeats until the component is gone or _isConsentAdsSet() holds. A pass without focus is
  // skipped, and a repeat reaches the plugin only if isAllowGet has been reopened since the last
  // request.
  for (;;) {
    co_await engine::WaitForSecondsRealtime{RETRY_DELAY};
    if (!self || self->_isConsentAdsSet()) co_return;
    if (isFocus) self->GetConsent();
  }
}

void GDPRConsent::_GetConsent() {
  if (isInternetConnectionAvailable()) {
    if (isLog) engine::Log::log("GDPRConsent: Get consent!");
    GetConsent(publisherID, gameObject().name());
    return;
  }
  if (isLog) engine::Log::log("GDPRConsent: No internet connection!");
  // While offline, each repeat from ReGet adds a wait of its own. Once connected, the first to
  // call GetConsent shuts isAllowGet and the others return there.
  WaitInternetConnection([self = selfRef<GDPRConsent>()] {
    if (self) GetConsent(self->publisherID, self->gameObject().name());
  });
}

void GDPRConsent::WaitInternetConnection(std::function<void()> a) {
  StartCoroutine(_WaitInternetConnection(selfRef<GDPRConsent>(), std::move(a)));
}

engine::Routine GDPRConsent::_WaitInternetConnection(engine::Ref<GDPRConsent> self, std::function<void()> a) {
  const auto logIf = [&self](const char* line) {
    if (self && self->isLog) engine::Log::log(line);
  };
  logIf("###GDPRConsent: Start waiting for internet connection");
  for (;;) {
    // Checked before the first wait, so a connection that is already back runs the action at once.
    if (isInternetConnectionAvailable()) {
      logIf("###GDPRConsent: Internet connection wait - OK!");
      if (a) a();
      co_return;
    }
    logIf("###GDPRConsent: Check internet connection...");
    co_await engine::WaitForSeconds{INTERNET_CHECK_DELAY};
  }
}

void GDPRConsent::GetConsent(const std::string& publisherId, const std::string& objectName) {
  if (!isAllowGet) return;
  // Shut here, so further repeats are dropped without a log line until focus is regained or Start
  // runs.
  isAllowGet = false;
  engine::Log::log("###GDPRConsent [static]: called for publisherId:" + publisherId);
  getDefaultPlugin()->getConsent(publisherId, objectName);
}

GDPRConsent* GDPRConsent::getDefaultPlugin() {
  registerTeardown();
  if (!defaultPlugin_) {
    auto activity = engine::Bridge::getStatic(PLAYER_CLASS, "currentActivity");
    // The constructor throws when there is no activity, so the pointer returned below is not null.
    defaultPlugin_ = std::make_unique<GDPRConsent>(std::move(activity));
  }
  return defaultPlugin_.get();
}

void GDPRConsent::getConsent(const std::string& publisherId, const std::string& objectName) {
  if (isLog) engine::Log::log("###GDPRConsent: static getConsent called for plugin. Name = " + objectName);
  const engine::BridgeValue args[] = {currentActivity, publisherId, objectName};
  engine::Bridge::callStatic(tavikFacade, "GetUserConsent", args);
}

void GDPRConsent::submitUserConsentAds(std::string_view value) {
  if (isLog) engine::Log::log("###GDPRConsent: submitUserConsentAds called with value:" + std::string(value));
  // Both fields are set before the listeners run, so one that reads them back sees the new answer.
  isConsentAdsSet_ = true;
  isConsentAds_ = isTrueText(value);
  if (isLog) engine::Log::log("###GDPRConsent: INVOKE onAdsConsent");
  if (!onAdsConsent.empty()) onAdsConsent.invoke(*this, engine::boolText(isConsentAds_));
  Extensions::SafeInvoke(OnAdsConsent, isConsentAds_);
}

void GDPRConsent::submitUserConsentAnalytics(std::string_view value) {
  if (isLog) engine::Log::log("###GDPRConsent: submitUserConsentAnalytics called with value:" + std::string(value));
  isConsentAnalyticsSet_ = true;
  isConsentAnalytics_ = isTrueText(value);
  if (!onAnalyticsConsent.empty()) onAnalyticsConsent.invoke(*this, engine::boolText(isConsentAnalytics_));
  Extensions::SafeInvoke(OnAnalyticsConsent, isConsentAnalytics_);
  // Replaces the state that Awake set from the stored choice, after the listeners have been told.
  SwitchUsageAnalytics(isConsentAnalytics_);
}

}  // namespace Velquiz

ENGINE_REGISTER_COMPONENT(Velquiz::GDPRConsent, "GDPRConsent")
