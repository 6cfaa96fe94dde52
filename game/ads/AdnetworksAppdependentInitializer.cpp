/*
 * Chooses ad settings by the installed partner apps and initializes the manager with them.
 * AwakeSingleton loads the four containers, finds the manager and reports the condition as met.
 * Both Initialize overloads end in InitializeManager, which also schedules a delayed check;
 * CheckSettings then chooses again and compares that choice with the settings the manager holds.
 */
#include "game/ads/AdnetworksAppdependentInitializer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ads/AppInstallChecker.h"
#include "game/foundation/Coroutines.h"

namespace AdNetworks {

void AdnetworksAppdependentInitializer::Reflect(engine::FieldVisitor& f) {
  AdnetworksInitializerBase::Reflect(f);
  f("_settingsNone", _settingsNonePath);
  f("_settingsPellix", _settingsPellixPath);
  f("_settingsLumora", _settingsLumoraPath);
  f("_settingsBoth", _settingsBothPath);
}

void AdnetworksAppdependentInitializer::Log(std::string_view message) {
  static const engine::PrefixedLog log("###AdnetwInitializer: ");
  log.log(message);
}

void AdnetworksAppdependentInitializer::AwakeSingleton() {
  _settingsNone = AdnetworksSettingContainer::Load(_settingsNonePath);
  _settingsPellix = AdnetworksSettingContainer::Load(_settingsPellixPath);
  _settingsLumora = AdnetworksSettingContainer::Load(_settingsLumoraPath);
  _settingsBoth = AdnetworksSettingContainer::Load(_settingsBothPath);
  _CheckManagerToUse();
  // Comes last because it may call Initialize at once, which needs the containers and the manager.
  ConditionsMet();
}

// The two slots share one container object; null clears both, and the other two slots keep theirs.
void AdnetworksAppdependentInitializer::Restore(std::shared_ptr<AdnetworksSettingContainer> c) {
  _settingsLumora = c;
  _settingsBoth = std::move(c);
}

bool AdnetworksAppdependentInitializer::IsNoSettings() const {
  return !_settingsNone && !_settingsPellix && !_settingsLumora && !_settingsBoth;
}

std::shared_ptr<AdnetworksSettingContainer> AdnetworksAppdependentInitializer::ChooseContainer() const {
  const bool pellix = AppInstallChecker::CheckAppInstallation(PACKAGE_PELLIX);
  const bool lumora = AppInstallChecker::CheckAppInstallation(PACKAGE_LUMORA);
  // The pair is tested first, since either single test would match it too. No slot stands in for
  // another: with both apps installed and _settingsBoth null, the result is null even if
  // _settingsPellix is loaded.
  if (pellix && lumora) return _settingsBoth;
  if (pellix) return _settingsPellix;
  if (lumora) return _settingsLumora;
  return _settingsNone;
}

// The settings passed in are ignored, including those ConditionsMet hands over, because
// ChooseContainer decides.
void AdnetworksAppdependentInitializer::Initialize(std::shared_ptr<AdsSettings> /*settings*/, bool GDPRConsent) {
  InitializeManager(GDPRConsent);
}

void AdnetworksAppdependentInitializer::Initialize(bool GDPRConsent) { InitializeManager(GDPRConsent); }

void AdnetworksAppdependentInitializer::InitializeManager(bool GDPRConsent) {
  _isInitializeReady = true;
  _isInitializedAlready = true;
  const auto container = ChooseContainer();
  if (!container) {
    Log("Init with default settings");
    ad()->Initialize(GDPRConsent);
  } else {
    Log("Init with " + container->name);
    ad()->Initialize(container->settings, GDPRConsent);
  }
  ScheduleSettingsCheck();
}

void AdnetworksAppdependentInitializer::ScheduleSettingsCheck() {
  Velquiz::Coroutines::ActionDelayed(
      [self = selfRef<AdnetworksAppdependentInitializer>()] {
        // The reference is tested when the delay ends, so a component destroyed meanwhile is
        // skipped.
        if (self) self->CheckSettings();
      },
      CHECK_DELAY);
}

void AdnetworksAppdependentInitializer::CheckSettings() {
  auto* manager = AdNetworksManager::instance();
  if (!manager) return;
  if (!manager->IsInitialized()) {
    // Looks again after another CHECK_DELAY: a manager that comes up 12 seconds after the first
    // scheduling is checked at about 15.
    ScheduleSettingsCheck();
    return;
  }
  const auto container = ChooseContainer();
  const auto& expected = container ? container->settings : manager->SettingsDefault();
  const auto& current = manager->adUnitsCurrent();
  // Settings are compared by what they hold: the manager may keep a copy.
  const bool same = expected && current ? expected->ToJson() == current->ToJson() : expected == current;
  // With either side null the pointers decided: two nulls match, one null does not. A mismatch is
  // logged and changes nothing.
  if (same) {
    Log("check OK");
  } else {
    engine::Log::error("ADNETWORKS INITED WITH WRONG SETTINGS");
  }
}

}  // namespace AdNetworks

ENGINE_REGISTER_COMPONENT(AdNetworks::AdnetworksAppdependentInitializer, "AdnetworksAppdependentInitializer")
