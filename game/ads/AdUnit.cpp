/*
 * Carries one ad unit through its cycle of loading, showing and closing, and keeps its show and
 * click counts. Initialize starts the first load; the outcome comes in through OnLoaded,
 * OnLoadingFailed, OnShowFailed and _OnClosed, each of which moves the status through
 * setLoadStatus and, except after a successful load, arranges another load. Show displays a loaded
 * ad or, when forced, can wait for one in a coroutine. The manager is reached through the caller
 * container and runs the delayed retries; once Dispose drops the container, loads and retries end.
 */
#include "game/ads/AdUnit.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/NumberText.h"
#include "engine/net/NetworkReachability.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/ads/AdNetworksManager.h"
#include "game/ads/AdsBreakScreen.h"
#include "game/ads/AdsSettings.h"
#include "game/ads/AdsTrace.h"

namespace AdNetworks {

const char* ToString(AdUnit::AdUnitType type) {
  switch (type) {
    case AdUnit::AdUnitType::none: return "none";
    case AdUnit::AdUnitType::banner: return "banner";
    case AdUnit::AdUnitType::interstitial: return "interstitial";
    case AdUnit::AdUnitType::rewarded_video: return "rewarded_video";
  }
  return "none";
}

const char* ToString(AdUnit::LoadStatus status) {
  switch (status) {
    case AdUnit::LoadStatus::none: return "none";
    case AdUnit::LoadStatus::loading: return "loading";
    case AdUnit::LoadStatus::loaded: return "loaded";
    case AdUnit::LoadStatus::showing: return "showing";
    case AdUnit::LoadStatus::failed: return "failed";
  }
  return "none";
}

AdUnit::AdUnit() : c(std::make_shared<CallerContainer>()) {}
AdUnit::~AdUnit() = default;

// One event is shared by all units and created on first use.
engine::Event<AdUnit::AdUnitType>& AdUnit::OnAdsTypeShowed() {
  static engine::Event<AdUnitType> event;
  return event;
}

// Null both after Dispose and once the manager is gone, so callers have to check.
AdNetworksManager* AdUnit::_caller() const { return c ? c->caller.get() : nullptr; }

void AdUnit::Log(std::string_view message) const {
  // An initialized unit logs only while its manager allows it; before that, every message goes out
  // with a marker.
  if (_isInitialized) {
    AdNetworksManager* caller = _caller();
    if (!caller || !caller->isLog()) return;
    AdNetworksManager::Log(_unitName + " " + _name + ": " + std::string(message));
  } else {
    AdNetworksManager::Log("[NOT-INTIED] " + _unitName + " " + _name + ": " + std::string(message));
  }
}

std::string AdUnit::GetAdUnitPrefsIdentifier(std::string_view postfix) const {
  // For _unitName "banner", _name "main" and postfix "show" the key is "c_banner_main_show", so
  // renaming a unit starts new stored totals.
  return "c_" + _unitName + "_" + _name + "_" + std::string(postfix);
}

int AdUnit::storedInt(std::string_view postfix) const {
  return engine::PreferenceStore::instance().getInt(GetAdUnitPrefsIdentifier(postfix), 0);
}

void AdUnit::setStoredInt(std::string_view postfix, int value, std::string_view logPrefix, int counter) {
  engine::PreferenceStore::instance().setInt(GetAdUnitPrefsIdentifier(postfix), value);
  Log(std::string(logPrefix) + std::to_string(counter));
}

int AdUnit::counterShowTotal() const { return storedInt("show"); }
void AdUnit::setCounterShowTotal(int value) { setStoredInt("show", value, "show++  ", counterShow); }
int AdUnit::counterClickTotal() const { return storedInt("click"); }
void AdUnit::setCounterClickTotal(int value) { setStoredInt("click", value, "click++  ", counterClick); }

void AdUnit::Initialize(bool consent, AdNetworksManager* caller) {
  if (!c) c = std::make_shared<CallerContainer>();
  // The caller is set even when the identifier is missing and the unit stays uninitialized, so
  // IsLoaded can still ask the manager for a default unit.
  c->caller = caller ? caller->selfRef<AdNetworksManager>() : engine::Ref<AdNetworksManager>();
  if (identifier.empty()) {
    Log("No identifier on init. Skipping.");
    return;
  }
  GDPRConsent = consent;
  _isInitialized = true;
  Log("AdUnit Initialized");
  Load();
}

AdUnit::LoadStatus AdUnit::loadStatus() const {
  // The debug switch makes a loaded ad look as if it were still loading, while _loadStatus keeps
  // the true state.
  if (_loadStatus == LoadStatus::loaded && isNotReadyDebug) return LoadStatus::loading;
  return _loadStatus;
}

void AdUnit::setLoadStatus(LoadStatus value) {
  // A repeated status changes nothing, so one display is counted once and subscribers hear only
  // real changes.
  if (value == _loadStatus) return;
  if (value == LoadStatus::showing) {
    ++counterShow;
    setCounterShowTotal(counterShowTotal() + 1);
    Log("Show++   " + std::to_string(counterShow));
  }
  _loadStatus = value;
  adOnScreen_ = false;
  Log(std::string("Status changed: ") + ToString(value));
  if (onStatusChanged.hasSubscribers()) onStatusChanged.invoke(value);
}

std::shared_ptr<AdUnit> AdUnit::defaultUnitOfKind() const {
  AdNetworksManager* caller = _caller();
  if (!caller) return nullptr;
  switch (_unitType) {
    case AdUnitType::banner: return caller->GetBanner("");
    case AdUnitType::interstitial: return caller->GetInterstitial("");
    case AdUnitType::rewarded_video: return caller->GetRewardedVideo("");
    case AdUnitType::none: break;
  }
  return nullptr;
}

bool AdUnit::IsLoaded() const {
  if (identifier.empty()) {
    auto fallback = defaultUnitOfKind();
    // An empty default unit, or this unit itself, ends the search; without these checks the call
    // could recurse without end.
    if (!fallback || fallback.get() == this || fallback->identifier.empty()) return false;
    return fallback->IsLoaded();
  }
  return _isInitialized && !isNotReadyDebug && _loadStatus == LoadStatus::loaded;
}

bool AdUnit::isCanLoad() {
  AdNetworksManager* caller = _caller();
  // A disposed unit belongs to settings no longer in force: its pending retries end here.
  if (!caller) return false;
  if (_loadStatus == LoadStatus::loading || (_loadStatus == LoadStatus::loaded && isNotReadyDebug)) {
    Log("Already loading");
    return false;
  }
  if (_loadStatus == LoadStatus::loaded) {
    Log("Already loaded");
    return false;
  }
  if (_unitType == AdUnitType::interstitial && !caller->AdsEnabled()) {
    Log("Not load! Ads disabled!");
    traceRefused("load", "adsEnabled", "Not load! Ads disabled!");
    return false;
  }
  if (!caller->IsAdsAllowed()) {
    Log("Ads not allowed!");
    traceRefused("load", "adsAllowed", "Ads not allowed!");
    return false;
  }
  return true;
}

void AdUnit::Load() {
  if (isCanLoad()) {
    setLoadStatus(LoadStatus::loading);
  } else {
    // For a unit already loading or loaded RetryLoadAfter does nothing, so only a closed gate,
    // such as disabled ads, leads to another try after two seconds.
    RetryLoadAfter();
  }
}

void AdUnit::RetryLoadAfter() {
  if (_loadStatus == LoadStatus::loading || _loadStatus == LoadStatus::loaded) return;
  if (!_caller()) return;
  Log("Retry Load after a 2 seconds...");
  AfterRealtime(2.0f, [](AdUnit& unit) { unit.RetryLoad(); });
}

void AdUnit::OnLoaded() {
  const LoadStatus before = loadStatus();
  Log(std::string("Loaded ") + ToString(loadStatus()));
  setLoadStatus(LoadStatus::loaded);
  trace("loaded", before, nullptr);
}

void AdUnit::OnLoadingFailed() {
  const LoadStatus before = loadStatus();
  Log(std::string("Load failed ") + ToString(loadStatus()));
  setLoadStatus(LoadStatus::failed);
  if (engine::NetworkReachability::isReachable()) {
    Log("Retry after 5s...");
    AfterRealtime(5.0f, [](AdUnit& unit) { unit.RetryLoad(); });
  } else {
    Log("NO INTERNET - waiting");
    if (AdNetworksManager* caller = _caller()) {
      // A weak pointer is captured so that waiting for the network does not keep a dropped unit
      // alive.
      caller->helper().WaitInternetConnection([weak = weak_from_this()] {
        if (auto unit = weak.lock()) unit->RetryLoad();
      });
    }
  }
  // Traced last, with the status from before the failure; this also uses up an error left by
  // setTraceError.
  trace("loadFailed", before, nullptr);
}

void AdUnit::Show() { Show(false); }

void AdUnit::Show(bool isForced) {
  if (isWaitForShowing_) {
    Log("Show skip, cuz unit already waiting for showing!");
    traceRefused("show", "unit", "already waiting for showing");
    return;
  }
  const float now = engine::Time::time();
  Log(std::string("Show ") + ToString(loadStatus()) + "  " + engine::formatNumber(now));
  AdNetworksManager* caller = _caller();
  if (_unitType == AdUnitType::interstitial && caller && !caller->AdsEnabled()) {
    Log("Ads is disabled!");
    traceRefused("show", "adsEnabled", "Ads is disabled!");
    return;
  }
  _isNeedToShow = true;
  // The time marks this request; the forced wait below compares it before showing.
  _timeShowWait = now;
  switch (loadStatus()) {
    case LoadStatus::none:
      Log("Trying to show but not loaded and non loading - Load.");
      Load();
      break;
    case LoadStatus::loaded: {
      const LoadStatus before = loadStatus();
      Log("Status OK - Showing");
      // The status changes before _ShowAds, so a failure reported from inside that call is not
      // overwritten by showing.
      setLoadStatus(LoadStatus::showing);
      _ShowAds();
      trace("show", before, nullptr);
      return;
    }
    default: break;
  }
  // Any status but loaded gets here: with network and manager present a forced request waits for
  // the load, and others are refused.
  if (engine::NetworkReachability::isReachable() && isForced && caller) {
    Log("Forced showing!");
    const float remembered = _timeShowWait;
    std::weak_ptr<AdUnit> weak = weak_from_this();
    auto action = [weak, remembered] {
      auto unit = weak.lock();
      if (!unit) return;
      const std::string text = engine::formatNumber(remembered) + " == " + engine::formatNumber(unit->_timeShowWait);
      // If the unit's stamp changed since the request, this wait is out of date and shows nothing.
      if (remembered == unit->_timeShowWait) {
        engine::Log::log("SHOW  " + text);
        unit->Show();
      } else {
        engine::Log::log("Not show! : " + text);
      }
    };
    caller->StartCoroutine(WaitInitAndLoad(shared_from_this(), std::move(action)));
    return;
  }
  traceRefused("show", "unit", "not loaded");
  _AdsNotShowedHandler();
}

// Holding a shared pointer keeps the unit alive across the frames of the wait.
engine::Routine AdUnit::WaitInitAndLoad(std::shared_ptr<AdUnit> unit, std::function<void()> action) {
  if (unit->identifier.empty()) {
    unit->Log("No identifier. Skip.");
    co_return;
  }
  unit->Log("Wait initAndLoad");
  unit->isWaitForShowing_ = true;
  // One timer covers both loops, so time spent on initialization is taken from the time left for
  // loading.
  float timer = 0.0f;
  while (!unit->_isInitialized && timer < _TIME_TO_WAIT) {
    co_await engine::NextFrame{};
    timer += engine::Time::deltaTime();
  }
  while (unit->loadStatus() != LoadStatus::loaded && timer < _TIME_TO_WAIT) {
    co_await engine::NextFrame{};
    timer += engine::Time::deltaTime();
  }
  if (timer <= _TIME_TO_WAIT) {
    unit->Log("Wait OK!");
    if (!unit->_isNeedToShow) {
      unit->Log("Show dismissed!");
    } else if (unit->isWaitForShowing_) {
      unit->Log("SHOWING after waiting");
      // Cleared before the action, because Show returns at once while the flag is set.
      unit->isWaitForShowing_ = false;
      action();
    } else {
      unit->Log("Cancelled by NoWaiting!");
    }
  } else {
    unit->Log("Wait FAIL (" + engine::formatNumber(timer) + ")");
  }
  unit->isWaitForShowing_ = false;
}

void AdUnit::AfterRealtime(float seconds, std::function<void(AdUnit&)> action) {
  AdNetworksManager* caller = _caller();
  if (!caller) return;
  caller->StartCoroutine(RunAfterRealtime(weak_from_this(), seconds, std::move(action)));
}

// Parameters are taken by value because the coroutine outlives the call that started it; the weak
// pointer lets a dropped unit skip its action.
engine::Routine AdUnit::RunAfterRealtime(std::weak_ptr<AdUnit> unit, float seconds,
                                         std::function<void(AdUnit&)> action) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (auto live = unit.lock()) action(*live);
}

void AdUnit::_OnAdsShowTrigger() {
  if (OnShowed.hasSubscribers()) OnShowed.invoke();
  auto& typed = OnAdsTypeShowed();
  if (typed.hasSubscribers()) typed.invoke(_unitType);
}

void AdUnit::OnShowFailed() {
  const LoadStatus before = loadStatus();
  Log("Show Failed - Retry after 5s...");
  setLoadStatus(LoadStatus::failed);
  // This retry is scheduled whether or not the network is reachable, unlike the one after a failed
  // load.
  AfterRealtime(5.0f, [](AdUnit& unit) { unit.RetryLoad(); });
  if (_unitType == AdUnitType::interstitial || _unitType == AdUnitType::rewarded_video) {
    engine::Log::log("####### HIDE ON FAILED");
    AdsBreakScreen::HideIfExists(this);
  }
  trace("showFailed", before, nullptr);
}

void AdUnit::_OnClosed() {
  const LoadStatus before = loadStatus();
  Log(std::string("Closed ") + ToString(loadStatus()));
  // Subscribers to OnClosed see status none; the next load starts last, after the closing has been
  // announced and traced.
  setLoadStatus(LoadStatus::none);
  if (OnClosed.hasSubscribers()) OnClosed.invoke();
  if (_unitType == AdUnitType::interstitial || _unitType == AdUnitType::rewarded_video)
    AdsBreakScreen::HideIfExists(this);
  trace("closed", before, nullptr);
  Load();
}

void AdUnit::Dispose() {
  // Without the container _caller() is null, so isCanLoad refuses and pending retries schedule
  // nothing more. Initialize can make a new one.
  c.reset();
  Log("Unit Dispose");
}

void AdUnit::CountersReset(bool isTotal) {
  // An ad on screen stays counted: after three shows with one still running, the count goes to 1,
  // not 0. isTotal picks the stored totals; otherwise the session counts are reset.
  const bool showing = _loadStatus == LoadStatus::showing;
  if (isTotal) {
    setCounterClickTotal(0);
    setCounterShowTotal(0);
    if (showing) setCounterShowTotal(1);
  } else {
    counterShow = showing ? 1 : 0;
    counterClick = 0;
  }
}

void AdUnit::trace(std::string_view op, LoadStatus before, const nlohmann::json& extra) {
  nlohmann::json record = extra.is_object() ? extra : nlohmann::json::object();
  // The error is attached to the first failure record after setTraceError and then cleared, so
  // later records do not repeat it.
  if (hasTraceError_ && (op == "loadFailed" || op == "showFailed")) {
    record["errorCode"] = traceErrorCode_;
    record["errorMessage"] = traceErrorMessage_;
    hasTraceError_ = false;
  }
  if (op == "load" && retrying_) record["retry"] = true;
  const bool request = op == "show" || op == "load" || op == "hide";
  AdsTrace::unitRecord(request ? "request" : "event", op, *this, ToString(before), record);
}

void AdUnit::CountClick() {
  ++counterClick;
  setCounterClickTotal(counterClickTotal() + 1);
  trace("clicked", loadStatus(), nullptr);
}

// The flag is up only during the call, so just the loads traced inside it are marked as retries.
void AdUnit::RetryLoad() {
  retrying_ = true;
  Load();
  retrying_ = false;
}

void AdUnit::setTraceError(int code, std::string message) {
  hasTraceError_ = true;
  traceErrorCode_ = code;
  traceErrorMessage_ = std::move(message);
}

void AdUnit::traceRefused(std::string_view op, std::string_view gate, std::string_view reason) const {
  AdsTrace::refused(op, ToString(_unitType), _name, identifier, gate, reason, ToString(loadStatus()));
}

void AdUnit::ReadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  // Missing fields keep their present value. A _name that is not text is ignored, while the
  // identifier goes through a conversion whatever its JSON type.
  if (auto it = fields.find("_name"); it != fields.end() && it->is_string()) _name = it->get<std::string>();
  if (auto it = fields.find("identifier"); it != fields.end()) identifier = AdsSettingsText(*it);
}

void AdUnit::WriteFields(nlohmann::json& fields) const {
  fields["_name"] = _name;
  fields["identifier"] = identifier;
}

}  // namespace AdNetworks
