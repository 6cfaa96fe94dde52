/*
 * Defines how a video unit reports its reward: a show takes a callback, the flag records the
 * reward, and InvokeAndClear passes the flag on and resets both.
 */
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "game/ads/AdUnitDelayed.h"

namespace AdNetworks {

// A rewarded video: always shown in forced mode; its callback learns whether the reward
// was earned.
class RewardedAdUnit : public AdUnitDelayed {
 public:
  void CountersReset(bool isTotal) override;
  void Initialize(bool GDPRConsent, AdNetworksManager* caller) override;
  void Show() override;
  void Show(bool isForced) override;
  virtual void Show(std::function<void(bool)> onRewardVideoWatched, bool isForced);

  void InvokeAndClear();
  void InvokeAndClear(bool isReward);
  bool IsHasOnErrorCallback() const { return static_cast<bool>(_onError); }
  void SetOnErrorCallback(std::function<void()> onError) { _onError = std::move(onError); }

  int counterRewardTotal() const;
  void setCounterRewardTotal(int value);

  // Raised by InvokeAndClear even when no callback is stored.
  engine::Event<bool> OnRewardVideoWatched;
  // In memory only; the total is kept in the preference store.
  int counterReward = 0;

 protected:
  void _OnClosed() override;
  void _OnError();

  // Holds one callback; a further show with a callback replaces it.
  std::function<void(bool)> _onRewardVideoWatchedCurrent;
  bool _isRewarded = false;
  std::function<void()> _onError;
};

}  // namespace AdNetworks
