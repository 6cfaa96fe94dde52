#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"

namespace AdNetworks {

class AdNetworksManager;

// One placement slot of the ad SDK: loads an ad for its identifier, shows it when asked,
// counts shows and clicks, and reloads after every close or failure. Units are data of the
// ads settings, owned by their collection; the manager initializes them once the SDK is up.
class AdUnit : public std::enable_shared_from_this<AdUnit> {
 public:
  enum class AdUnitType { none = 0, banner = 1, interstitial = 2, rewarded_video = 3 };
  enum class LoadStatus { none = 0, loading = 1, loaded = 2, showing = 3, failed = 4 };

  // Holds the owning manager; dropped when the unit is disposed.
  struct CallerContainer {
    engine::Ref<AdNetworksManager> caller;
  };

  static constexpr bool _isSetGlobalPlacements = true;
  static constexpr float _TIME_TO_WAIT = 90.0f;

  AdUnit();
  virtual ~AdUnit();
  AdUnit(const AdUnit&) = delete;
  AdUnit& operator=(const AdUnit&) = delete;

  virtual void CountersReset(bool isTotal);
  virtual void Initialize(bool GDPRConsent, AdNetworksManager* caller);
  virtual void Show();
  virtual void Show(bool isForced);
  virtual void Dispose();
  virtual void Load();
  virtual void OnLoadingFailed();
  virtual void OnShowFailed();
  virtual void OnLoaded();

  bool IsLoaded() const;
  // The reported status: `loading` for a loaded unit while loading is blocked for debugging.
  LoadStatus loadStatus() const;
  void setLoadStatus(LoadStatus value);
  LoadStatus storedStatus() const { return _loadStatus; }
  // The SDK was told to show this unit's ad and has not closed it or failed to display it.
  // A show refused at display keeps the unit `showing` with nothing on screen.
  bool isAdOnScreen() const { return adOnScreen_; }
  bool isIdentifierValid() const { return !identifier.empty(); }
  const std::string& name() const { return _name; }
  const std::string& unitName() const { return _unitName; }
  AdUnitType unitType() const { return _unitType; }
  bool isInitialized() const { return _isInitialized; }
  bool isWaitForShowing() const { return isWaitForShowing_; }
  bool consent() const { return GDPRConsent; }

  int counterShowTotal() const;
  void setCounterShowTotal(int value);
  int counterClickTotal() const;
  void setCounterClickTotal(int value);
  std::string GetAdUnitPrefsIdentifier(std::string_view postfix) const;

  // Passes the line to the manager's log, prefixed with the unit's kind and name.
  void Log(std::string_view message) const;

  // Editor data.
  virtual void ReadFields(const nlohmann::json& fields);
  virtual void WriteFields(nlohmann::json& fields) const;

  std::string _name;
  std::string identifier;
  int counterShow = 0;
  int counterClick = 0;
  bool isNotReadyDebug = false;

  engine::Event<> OnClosed;
  engine::Event<> OnShowed;
  engine::Event<LoadStatus> onStatusChanged;
  static engine::Event<AdUnitType>& OnAdsTypeShowed();

 protected:
  virtual void _ShowAds() = 0;
  virtual void _AdsNotShowedHandler() = 0;
  virtual void _OnClosed();
  virtual void _OnAdsShowTrigger();

  bool isCanLoad();
  void RetryLoadAfter();
  // Load() again after a refusal or failure; its trace line says so.
  void RetryLoad();
  AdNetworksManager* _caller() const;
  // Runs `action` on this unit after `seconds` of real time, hosted by the caller.
  void AfterRealtime(float seconds, std::function<void(AdUnit&)> action);
  // The default unit of this unit's kind, from the manager.
  std::shared_ptr<AdUnit> defaultUnitOfKind() const;
  void trace(std::string_view op, LoadStatus before, const nlohmann::json& extra);
  void traceRefused(std::string_view op, std::string_view gate, std::string_view reason) const;
  // A click on the ad: the counter and the stored total.
  void CountClick();
  // The unit behind `weak`, for SDK events whose ad-unit id contains its identifier.
  template <typename T>
  static auto EventFilter(std::weak_ptr<AdUnit> weak) {
    return [weak](const std::string& id) -> std::shared_ptr<T> {
      auto unit = std::static_pointer_cast<T>(weak.lock());
      if (!unit || id.find(unit->identifier) == std::string::npos) return nullptr;
      return unit;
    };
  }
  // The SDK's error for the failure handled next; it goes into that failure's trace line.
  void setTraceError(int code, std::string message);
  // The SDK has been told to show the ad; cleared by any status change.
  void markAdOnScreen() { adOnScreen_ = true; }

  std::string _unitName;
  AdUnitType _unitType = AdUnitType::none;
  std::shared_ptr<CallerContainer> c;
  bool GDPRConsent = false;
  bool _isInitialized = false;
  LoadStatus _loadStatus = LoadStatus::none;
  bool _isNeedToShow = false;
  float _timeShowWait = 0.0f;

 private:
  static engine::Routine WaitInitAndLoad(std::shared_ptr<AdUnit> unit, std::function<void()> action);
  static engine::Routine RunAfterRealtime(std::weak_ptr<AdUnit> unit, float seconds,
                                          std::function<void(AdUnit&)> action);
  void setStoredInt(std::string_view postfix, int value, std::string_view logPrefix, int counter);
  int storedInt(std::string_view postfix) const;

  bool isWaitForShowing_ = false;
  bool adOnScreen_ = false;
  bool retrying_ = false;
  bool hasTraceError_ = false;
  int traceErrorCode_ = 0;
  std::string traceErrorMessage_;
};

const char* ToString(AdUnit::AdUnitType type);
const char* ToString(AdUnit::LoadStatus status);

}  // namespace AdNetworks
