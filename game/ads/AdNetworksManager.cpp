/*
 * Drives the start of the ad mediation SDK and routes show requests to ad units. Initialize stores
 * the settings and launches two routines: one sets consent after one frame, the other starts the
 * SDK after three and repeats the start every three seconds until the SDK reports back. That
 * report schedules, 0.1 seconds later, the step that sets IsInitialized_ and initializes the
 * units. Before it, unit lookups return null, banner requests wait in a routine, and interstitial
 * or rewarded requests are refused. A static slot separately remembers which manager the game
 * should talk to.
 */
#include "game/ads/AdNetworksManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/json/NumberText.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/settings/Settings.h"
#include "engine/text/BoolText.h"
#include "engine/time/Time.h"
#include "game/ads/AdsBreakScreen.h"
#include "game/ads/AdsTrace.h"
#include "game/ads/AllInOneMainThreadDispatcher.h"
#include "game/ads/Placements.h"
#include "game/dialogs/MobileNativePopupsController.h"

ENGINE_REGISTER_COMPONENT(AdNetworks::AdNetworksManager, "AdNetworksManager")

namespace AdNetworks {
namespace {

// The registered current manager, held weakly through its component.
struct CurrentSlot {
  // Tells whether the manager still exists; the raw pointer below may be followed only after
  // live() has returned true.
  std::weak_ptr<engine::Component> owner;
  IAdnetworksManager* manager = nullptr;

  // A destroyed manager no longer stands in front of the game.
  bool live() const {
    // Locking keeps the component in memory while destroyed() is asked. An expired pointer is not
    // the only sign of death, because a destroyed component can still be held by another owner.
    auto locked = owner.lock();
    return manager && locked && !locked->destroyed();
  }
};

// The first call also registers a teardown hook, once, which empties the slot so that a manager of
// one world is not carried into the next.
CurrentSlot& currentSlot() {
  static CurrentSlot slot;
  static bool registered = false;
  if (!registered) {
    registered = true;
    engine::World::addTeardownHook([] { slot = {}; });
  }
  return slot;
}

std::string objectName(IAdnetworksManager& manager) { return manager.managerGameObject().name(); }

void traceManagerRefusal(std::string_view op, std::string_view kind, const std::string& name, std::string_view gate,
                         std::string_view reason) {
  AdsTrace::refused(op, kind, name, "", gate, reason, "");
}

}  // namespace

// The build setting is only the starting value: Reflect visits the same field, so a stored scene
// value can replace the key.
AdNetworksManager::AdNetworksManager() : maxSdkKey(engine::Settings::getString(SDK_KEY_SETTING)) {}
AdNetworksManager::~AdNetworksManager() = default;

// Silent until AwakeSingleton copies _isLog into the static flag, which lets static routines log
// without a manager at hand.
void AdNetworksManager::Log(std::string_view msg) {
  static const engine::PrefixedLog log("### [ADS]: ");
  if (_isLogging) log.log(msg);
}

void AdNetworksManager::Reflect(engine::FieldVisitor& fields) {
  fields("googleAppId", googleAppId);
  fields("maxSdkKey", maxSdkKey);
  // The settings pass through the visitor as JSON. On reading, a null or other non-object value
  // leaves settingsDefault as it was.
  nlohmann::json settings = settingsDefault ? settingsDefault->ToJson() : nlohmann::json();
  fields("settingsDefault", settings);
  if (fields.reading() && settings.is_object()) settingsDefault = AdsSettings::FromJson(settings);
  fields("autoInitialize", autoInitialize);
  fields("adsEnabledPlayerPrefString", adsEnabledPlayerPrefString);
  fields("isShowBannerOverlay", isShowBannerOverlay);
  fields("isShowBannerOverlayAlways", isShowBannerOverlayAlways);
  fields("_isLog", _isLog);
  fields("isMaxDebugging", isMaxDebugging);
  fields("_isNotReadyDebug", _isNotReadyDebug);
}

// ---- set-up

void AdNetworksManager::AwakeSingleton() {
  sessionLink_ = Velquiz::AdsSessionLink::source.install(sessionSource_);
  _isLogging = _isLog;
  Log("Awake Adnetworks");
  // Made now, on the main thread: the SDK's thread posts the interstitial close through it.
  mainThreadDispatcher();
  if (autoInitialize && !IsInitialized_) Initialize(settingsDefault, true);
  if (isShowBannerOverlay && isShowBannerOverlayAlways) setShowBannerOverlayNow(true);
}

void AdNetworksManager::Start() { Placements::RetrievePlacements(); }

void AdNetworksManager::OnDestroy() {
  // Both connections are cut before the base class tears down, so neither the SDK event nor the
  // session statistics reach a manager that is going away.
  maxInitConnection_.reset();
  sessionLink_.reset();
  SingletonMono<AdNetworksManager>::OnDestroy();
}

bool AdNetworksManager::SessionSource::hasSettings() { return manager_.adUnitsCurrent() != nullptr; }

Velquiz::AdsSessionCounters AdNetworksManager::SessionSource::counters() {
  Velquiz::AdsSessionCounters c;
  AdsSettings* settings = manager_.adUnitsCurrent().get();
  // Without settings in force the caller gets a default-constructed set of counters; hasSettings()
  // tells the two cases apart.
  if (!settings) return c;
  c.bannerShows = settings->bannerUnits().countersShow();
  c.interstitialShows = settings->interstitialUnits().countersShow();
  c.rewardedShows = settings->rewardedVideoUnits().countersShow();
  c.bannerClicks = settings->bannerUnits().countersClick();
  c.interstitialClicks = settings->interstitialUnits().countersClick();
  c.rewardedClicks = settings->rewardedVideoUnits().countersClick();
  c.rewardedRewards = settings->rewardedVideoUnits().countersReward();
  return c;
}

void AdNetworksManager::SessionSource::countersReset() {
  if (AdsSettings* settings = manager_.adUnitsCurrent().get()) {
    settings->bannerUnits().CountersReset(false);
    settings->interstitialUnits().CountersReset(false);
    settings->rewardedVideoUnits().CountersReset(false);
  }
}

AllInOneMainThreadDispatcher& AdNetworksManager::mainThreadDispatcher() {
  if (!_mainThreadDispatcher) {
    // A dispatcher already placed on this object is preferred; one is added only when none is
    // found.
    _mainThreadDispatcher = gameObject().GetComponent<AllInOneMainThreadDispatcher>();
    if (!_mainThreadDispatcher) _mainThreadDispatcher = gameObject().AddComponent<AllInOneMainThreadDispatcher>();
  }
  return *_mainThreadDispatcher;
}

// Before initialization _initTime is 0, so this is simply the engine clock. With initialization at
// 12.5 and the clock at 13.1 it returns 0.6.
float AdNetworksManager::secondsAfterInit() const { return engine::Time::time() - _initTime; }

// ---- initialization

void AdNetworksManager::Initialize(bool GDPRConsent) { Initialize(settingsDefault, GDPRConsent); }

void AdNetworksManager::Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) {
  // The parameter is a copy of the shared pointer on purpose. _CheckForceInit passes
  // _adsSettingsToUse itself, and Reset below disposes and clears that member; the copy keeps the
  // object alive so it can be stored again.
  if (!settings) settings = settingsDefault;
  Log("INIT");
  std::string bannerId;
  if (settings && settings->bannerUnits().adUnit()) bannerId = settings->bannerUnits().adUnit()->identifier;
  Log("INIT   " + bannerId + "  " + engine::boolText(GDPRConsent));
  // The old settings must go before the new ones are stored, since Reset works on whatever
  // _adsSettingsToUse holds. This happens even when no new settings follow.
  if (_adsSettingsToUse) Reset();
  if (!settings) {
    // Nothing to run: neither settings nor defaults were given.
    engine::Log::error("### [ADS]: no ad settings to initialize with");
    return;
  }
  _adsSettingsToUse = std::move(settings);
  // From here on, _CheckForceInit may repeat the initialization; before the first accepted call it
  // does nothing.
  isInitAllowed = true;
  _gdprConcent = GDPRConsent;
  AdsTrace::write("request", {{"op", "initialize"}, {"consent", GDPRConsent}, {"settings", _adsSettingsToUse->ID()}});
  auto self = selfRef<AdNetworksManager>();
  // The first routine waits one frame and the second three, so consent reaches the SDK before
  // InitializeSdk is called. Keep that distance when changing either wait.
  StartCoroutine(_SetConsent(self, GDPRConsent));
  StartCoroutine(_Init(self));
}

// The routine can resume after the manager is gone. It is therefore static, takes a Ref by value,
// and tests it after the wait.
engine::Routine AdNetworksManager::_SetConsent(engine::Ref<AdNetworksManager> self, bool consent) {
  co_await engine::NextFrame{};
  if (!self) co_return;
  Log("INIT set consent");
  platform::ads::AdMediationSdk::current().SetHasUserConsent(consent);
}

engine::Routine AdNetworksManager::_Init(engine::Ref<AdNetworksManager> self) {
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
  if (!self) co_return;
  // Set before InitializeSdk, so that an initialized event raised during that call can clear it
  // and the retry loop is skipped.
  self->isWaitInit = true;
  Log("INIT 1");
  auto& sdk = platform::ads::AdMediationSdk::current();
  // Initialize can run several times, but the event is connected once; a second connection would
  // run OnMaxSdkInitialized twice for each event.
  if (!self->_isMaxInitSubscribed) {
    Log("INIT sub to max init event");
    self->maxInitConnection_ =
        engine::connect(sdk.OnSdkInitializedEvent, self->weakly(&AdNetworksManager::OnMaxSdkInitialized));
    self->_isMaxInitSubscribed = true;
    Log("INIT 2");
  }
  Log("INIT max init sdk");
  sdk.InitializeSdk();
  // The flag is tested only between waits. If the event comes after 1 second, IsInitialized_ is
  // set at about 1.1; the routine still wakes at 3, skips InitializeSdk because of that flag, and
  // then leaves the loop.
  while (self && self->isWaitInit) {
    co_await engine::WaitForSeconds{3.0f};
    if (!self) co_return;
    Log("RE-Init!");
    if (!self->IsInitialized_) platform::ads::AdMediationSdk::current().InitializeSdk();
  }
}

void AdNetworksManager::OnMaxSdkInitialized(platform::ads::SdkConfiguration configuration) {
  Log(std::string("MaxSdk initialized! Consent: ") + ToString(configuration.consentDialogState) + " Init AdUnits!");
  AdsTrace::write("event",
                  {{"op", "sdkInitialized"}, {"consentDialogState", ToString(configuration.consentDialogState)}});
  // Ends the retry loop at once, although the manager counts as initialized only after the delayed
  // step below.
  isWaitInit = false;
  _helper.ActionDelayed(
      [self = selfRef<AdNetworksManager>()] {
        AdNetworksManager* live = self.get();
        if (!live) return;
        // Set ahead of the units' Initialize, so code reached from there already finds the manager
        // initialized. Routines parked in WaitForInit also continue on this flag.
        live->IsInitialized_ = true;
        live->_initTime = engine::Time::time();
        if (live->isMaxDebugging) platform::ads::AdMediationSdk::current().ShowMediationDebugger();
        Log("AdUnits Inited!");
        // Settings and consent are read now, not captured with the event, so an Initialize call
        // made during the 0.1 seconds has its values used here.
        if (live->_adsSettingsToUse) live->_adsSettingsToUse->Initialize(live->_gdprConcent, live);
      },
      0.1f);
}

void AdNetworksManager::_CheckForceInit() {
  // Does nothing once initialized, even if the settings are missing, and nothing before the first
  // accepted Initialize.
  if (IsInitialized_ || !isInitAllowed) return;
  Log("###FORCE INIT11");
  Initialize(_adsSettingsToUse, _gdprConcent);
}

void AdNetworksManager::Reset() {
  Log("Reset");
  // Hiding comes first because HideBanner finds the units through the settings that are dropped
  // next. IsInitialized_ stays set, which is why the lookups test the settings pointer as well.
  HideBanner();
  if (_adsSettingsToUse) {
    _adsSettingsToUse->Dispose();
    _adsSettingsToUse.reset();
  }
}

// ---- units

std::shared_ptr<BannerAdUnit> AdNetworksManager::GetBanner(const std::string& name) {
  // Unlike the interstitial and rewarded lookups, a miss here does not restart initialization;
  // ShowBanner waits for it instead.
  if (!IsInitialized_ || !_adsSettingsToUse) return nullptr;
  return _adsSettingsToUse->bannerUnits().GetAdUnit(name);
}

std::shared_ptr<InterstitialAdUnit> AdNetworksManager::GetInterstitial(const std::string& name) {
  if (!IsInitialized_ || !_adsSettingsToUse) {
    _CheckForceInit();
    return nullptr;
  }
  return _adsSettingsToUse->interstitialUnits().GetAdUnit(name);
}

std::shared_ptr<RewardedAdUnit> AdNetworksManager::GetRewardedVideo(const std::string& name) {
  if (!IsInitialized_ || !_adsSettingsToUse) {
    _CheckForceInit();
    Log("GetRewardedVideo NOT INITED");
    return nullptr;
  }
  return _adsSettingsToUse->rewardedVideoUnits().GetAdUnit(name);
}

bool AdNetworksManager::RewardedVideoLoaded(const std::string& name) {
  if (!IsInitialized_ || !_adsSettingsToUse) {
    _CheckForceInit();
    return false;
  }
  auto unit = _adsSettingsToUse->rewardedVideoUnits().GetAdUnit(name);
  return unit && unit->IsLoaded();
}

bool AdNetworksManager::IsRewardedVideoReady(const std::string& name) { return RewardedVideoLoaded(name); }

bool AdNetworksManager::IsInterstitialLoaded(const std::string& identifier) {
  if (!IsInitialized_ || !_adsSettingsToUse) return false;
  auto unit = _adsSettingsToUse->interstitialUnits().GetAdUnit(identifier);
  // A unit with isNotReadyDebug set counts as not loaded even when its ad has arrived, matching
  // the test in ShowRewardedVideo.
  return unit && unit->loadStatus() == AdUnit::LoadStatus::loaded && !unit->isNotReadyDebug;
}

bool AdNetworksManager::IsShowingInterstitial() const {
  return IsInitialized_ && _adsSettingsToUse && _adsSettingsToUse->interstitialUnits().isShowing();
}

bool AdNetworksManager::IsBannerShowing() const {
  return IsInitialized_ && _adsSettingsToUse && _adsSettingsToUse->bannerUnits().isShowing();
}

bool AdNetworksManager::IsShowingRewardedVideo() const {
  return _adsSettingsToUse && _adsSettingsToUse->rewardedVideoUnits().isShowing();
}

// ---- banner

void AdNetworksManager::ShowBanner(const std::string& unitName, const std::string& placement, bool isForced) {
  Log("Show Banner (s) " + unitName + " " + placement + " " + engine::formatNumber(engine::Time::time()));
  // Once initialized, a missing unit is final: the request is traced as refused and not retried.
  // The placement is only logged and carried along; the unit receives just isForced.
  if (IsInitialized_) {
    if (auto unit = GetBanner(unitName)) {
      unit->Show(isForced);
    } else {
      traceManagerRefusal("show", "banner", unitName, "manager", "no banner unit");
    }
    return;
  }
  traceManagerRefusal("show", "banner", unitName, "manager", "waiting for init");
  // Each early request parks its own routine, so two calls before initialization lead to two Show
  // attempts afterwards.
  StartCoroutine(WaitForInit(selfRef<AdNetworksManager>(), unitName, placement, isForced));
}

// The strings are taken by value because the routine outlives the caller's arguments.
engine::Routine AdNetworksManager::WaitForInit(engine::Ref<AdNetworksManager> self, std::string unitName,
                                               std::string placement, bool isForced) {
  Log("Waiting for init");
  while (self && !self->IsInitialized_) co_await engine::NextFrame{};
  // The loop also ends when the manager disappears, so the Ref is tested again before the request
  // is repeated through ShowBanner.
  if (!self) co_return;
  Log("Show Banner after waitInit ");
  self->ShowBanner(unitName, placement, isForced);
}

void AdNetworksManager::HideBanner() {
  Log(std::string("Hide Banner ? ") + engine::boolText(IsInitialized_));
  if (IsInitialized_ && _adsSettingsToUse) {
    auto& banners = _adsSettingsToUse->bannerUnits();
    if (auto unit = banners.adUnit()) unit->Hide();
    for (const auto& unit : banners.adUnitsCustom())
      if (unit) unit->Hide();
  }
  // Runs even before initialization. With the "always" flag set, the overlay stays up after the
  // banner is hidden.
  if (isShowBannerOverlay && !isShowBannerOverlayAlways) setShowBannerOverlayNow(false);
}

bool AdNetworksManager::showBannerOverlayNow() const {
  const engine::GameObject* overlay = _bannerOverlay.get();
  return overlay && overlay->activeSelf();
}

void AdNetworksManager::setShowBannerOverlayNow(bool value) {
  // The overlay object is made on first use, even when the value is false, and made again if the
  // earlier one is gone.
  if (!_bannerOverlay) {
    auto object = gameObject().world().CreateGameObject("BannerOverlay", &gameObject());
    // The overlay's look comes from its own component, when the build has one.
    if (auto overlay = engine::ComponentRegistry::create("BannerOverlay")) object->addComponent(overlay);
    _bannerOverlay = object;
  }
  _bannerOverlay->SetActive(value);
}

void AdNetworksManager::SetBannerOverlay(bool isBannerShowing) {
  if (isShowBannerOverlay) setShowBannerOverlayNow(isBannerShowing);
}

// ---- interstitial and rewarded

void AdNetworksManager::SetUpAdsBreakScreen(const AdUnitDelayed& unit) {
  IAdsBreakScreen* screen = AdsBreakScreen::slot.get();
  // The screen is optional. When present it must be set up before the unit's Show, so that it
  // carries this unit's popup flag and timings.
  if (!screen) return;
  screen->setIsAdsBreak(unit.isShowAdBreakPopup());
  screen->SetTimings(unit.adsBreakingTimingsCurrent());
}

void AdNetworksManager::ShowInterstitial(std::function<void()> onAdClosed, const std::string& identifier,
                                         bool isForced) {
  Log("Show Interstitial ...");
  // The gates run in order, and the first that fails returns without calling onAdClosed, so
  // callers cannot rely on the callback after a refusal. Testing this one first also means that a
  // user with ads switched off does not trigger a forced initialization here.
  if (!AdsEnabled()) {
    Log("NoAds");
    traceManagerRefusal("show", "interstitial", identifier, "adsEnabled", "NoAds");
    return;
  }
  if (!IsInitialized_) {
    _CheckForceInit();
    Log("Not initialized!");
    traceManagerRefusal("show", "interstitial", identifier, "manager", "Not initialized!");
    return;
  }
  if (IsShowingRewardedVideo()) {
    Log("Not showing interstitial! (Rewarded is showing now!)");
    traceManagerRefusal("show", "interstitial", identifier, "manager", "Rewarded is showing now!");
    return;
  }
  auto unit = GetInterstitial(identifier);
  if (!unit) {
    traceManagerRefusal("show", "interstitial", identifier, "manager", "no interstitial unit");
    return;
  }
  SetUpAdsBreakScreen(*unit);
  unit->Show(std::move(onAdClosed), isForced, false);
}

void AdNetworksManager::ShowRewardedVideo(std::function<void(bool)> onRewardVideoWatched, const std::string& identifier,
                                          bool isForced, const std::string& /*placement*/,
                                          std::function<void()> onShowingError) {
  Log("Show RewardedVideo...");
  // AdsEnabled is not asked, so rewarded videos stay available after DisableAds.
  if (IsInitialized_) {
    if (auto unit = GetRewardedVideo(identifier)) {
      SetUpAdsBreakScreen(*unit);
      if (unit->loadStatus() == AdUnit::LoadStatus::loaded && !unit->isNotReadyDebug) {
        // Installed before Show so that an error raised during the call already finds it.
        unit->SetOnErrorCallback(std::move(onShowingError));
        unit->Show(std::move(onRewardVideoWatched), isForced);
        return;
      }
    }
    traceManagerRefusal("show", "rewarded_video", identifier, "manager", "not loaded");
  } else {
    _CheckForceInit();
    traceManagerRefusal("show", "rewarded_video", identifier, "manager", "Not initialized!");
  }
  // Reached when not initialized, when the unit is missing, and when its ad is not loaded or is
  // blocked by the debug flag. The user gets a message; neither callback is called.
  ShowPopupAdsNotReady();
}

void AdNetworksManager::ShowPopupAdsNotReady() {
  if (auto* popups = Velquiz::MobileNativePopupsController::instance())
    popups->ShowMessage("", std::string(MESSAGE_ADS_NOT_READY), "Ok", nullptr, nullptr);
}

// ---- flags and checkers

bool AdNetworksManager::AdsEnabled() const {
  // A missing preference reads as 1, so ads are on until switched off; any stored value other than
  // 1 means off.
  return engine::PreferenceStore::instance().getInt(adsEnabledPlayerPrefString, 1) == 1;
}

void AdNetworksManager::setAdsEnabled(bool value) {
  engine::PreferenceStore::instance().setInt(adsEnabledPlayerPrefString, value ? 1 : 0);
}

void AdNetworksManager::AddAdsAllowChecker(BoolDelegate act) { _isAdsAllowed.push_back(std::move(act)); }

bool AdNetworksManager::IsAdsAllowed() const {
  bool answer = true;
  // All non-empty checkers run and the last answer stands: false followed by true gives true. With
  // no checkers the result is true.
  for (const auto& checker : _isAdsAllowed)
    if (checker) answer = checker();
  return answer;
}

void AdNetworksManager::setIsBlockLoading(bool value) {
  _isNotReadyDebug = value;
  if (_adsSettingsToUse) _adsSettingsToUse->setIsNotReadyDebug(value);
}

void AdNetworksManager::TriggerPauseForAds() {
  Log("Trigger paause for ads");
  if (onPauseForAds.hasSubscribers()) {
    Log("Triggered paause for ads OK");
    onPauseForAds.invoke();
  }
}

// ---- current manager

IAdnetworksManager* AdNetworksManager::Current() {
  auto& slot = currentSlot();
  if (slot.live()) return slot.manager;
  return instance();
}

void AdNetworksManager::setCurrent(IAdnetworksManager& manager) {
  auto& slot = currentSlot();
  // The first registration wins while its manager lives; any further one, even of the same
  // manager, is logged and ignored. After that manager is destroyed the slot can be taken again.
  if (slot.live()) {
    engine::Log::error("###AdNetworks: CurrentManager alreday set to : " + objectName(*slot.manager) +
                       "   Can't set to " + objectName(manager));
    return;
  }
  // The slot watches lifetime through the component's weak pointer, so a manager that is not a
  // component cannot be registered.
  auto* component = dynamic_cast<engine::Component*>(&manager);
  if (!component) return;
  slot.owner = component->weak_from_this();
  slot.manager = &manager;
  Log("Set CurrentManager: " + objectName(manager));
}

}  // namespace AdNetworks
