#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/ads/AdnetworksInitializerBase.h"
#include "game/ads/AdnetworksSettingContainer.h"

namespace AdNetworks {

// Last link before the manager: picks the ad settings by which partner reward apps are
// installed, initializes the manager with them and later checks that they are in force.
class AdnetworksAppdependentInitializer final : public AdnetworksInitializerBase<AdnetworksAppdependentInitializer> {
 public:
  static constexpr const char* PACKAGE_LUMORA = "com.lumora.app";
  static constexpr const char* PACKAGE_PELLIX = "com.wendro.makemoney";
  static constexpr float CHECK_DELAY = 5.0f;

  void Initialize(std::shared_ptr<AdsSettings> settings, bool GDPRConsent) override;
  void Initialize(bool GDPRConsent) override;
  void Restore(std::shared_ptr<AdnetworksSettingContainer> c);
  bool IsNoSettings() const;
  // The container for the partner apps installed now (null: the manager's defaults).
  std::shared_ptr<AdnetworksSettingContainer> ChooseContainer() const;

  void Reflect(engine::FieldVisitor& f) override;

 protected:
  std::string _typeTargetManager() const override { return "AdNetworksManager"; }
  void AwakeSingleton() override;

 private:
  void InitializeManager(bool GDPRConsent);
  void ScheduleSettingsCheck();
  void CheckSettings();
  static void Log(std::string_view message);

  // Asset paths of the four containers (empty: none).
  std::string _settingsNonePath, _settingsPellixPath, _settingsLumoraPath, _settingsBothPath;
  std::shared_ptr<AdnetworksSettingContainer> _settingsNone, _settingsPellix, _settingsLumora, _settingsBoth;
};

}  // namespace AdNetworks
