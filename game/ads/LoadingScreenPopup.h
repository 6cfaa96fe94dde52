#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdUnit.h"
#include "game/ads/AdsBreakScreen.h"
#include "game/ads/AdsLoadingScreenTimings.h"

namespace AdNetworks {

// The ads-break screen put up before a full-screen ad: an optional countdown, game time
// stopped while it is up, then a wait for the unit's load, after which the unit is told to
// show its ad (or that it failed). Everything here counts real (unscaled) time.
class LoadingScreenPopup final : public engine::Component, public IAdsBreakScreen {
 public:
  using AdsLoadingScreenTimings = AdNetworks::AdsLoadingScreenTimings;
  using AdsLoadingScreenRemoteTiming = AdNetworks::AdsLoadingScreenRemoteTiming;

  // How long the screen waits for the unit's load after the countdown.
  static constexpr float _timeToShow = 4.0f;

  // The registered instance, else the first one of the scene.
  static LoadingScreenPopup* instance();

  void Show(std::shared_ptr<AdUnit> unit, std::function<void()> onShow, std::function<void()> onFail) override;
  void Hide() override;
  void HideFor(const AdUnit* unit) override;
  void SetTimings(const AdsLoadingScreenTimings* timings) override;
  void setIsAdsBreak(bool value) override { isAdsBreak = value; }

  const AdsLoadingScreenTimings& timings() const { return _timingsCurrent ? *_timingsCurrent : _timings; }
  float timeAdsBreakCounting() const;
  int _startingCount() const;
  bool State() const;
  void setState(bool value);
  float TimeSinceShowed() const;
  bool isShowing() const { return _isShowing; }

  void Reflect(engine::FieldVisitor& fields) override;

  AdsLoadingScreenTimings _timings;
  bool isSetLegacy = true;
  float _timeAdsBreakCounting = 2.5f;
  int _adsBreakCountingTicks = 3;
  engine::Ref<engine::GameObject> _panel;
  engine::Ref<engine::GameObject> _textCountdown;
  engine::Ref<engine::GameObject> _counterPanel;
  bool isAdsBreak = false;
  bool _isTimeStop = true;
  float timer = 0.0f;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::Routine Showing(engine::Ref<LoadingScreenPopup> self, float preShowTime, bool isCountdown);
  void setCountdownText(int value);

  std::optional<AdsLoadingScreenTimings> _timingsCurrent;
  std::shared_ptr<AdUnit> _adUnit;
  engine::ScopedConnection unitStatus_;
  engine::Slot<IAdsBreakScreen>::Installation link_;
  std::function<void()> _actionOnShow;
  std::function<void()> _onFail;
  bool _isShowing = false;
  // The showing routine is still counting down or waiting for the load.
  bool _isWaiting = false;
  float timeEnabled = 0.0f;
  float _timescale = 1.0f;
};

}  // namespace AdNetworks
