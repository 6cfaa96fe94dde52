#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/foundation/SingletonMono.h"
#include "game/links/GameplayLinks.h"

namespace Velquiz {

class FirebaseRemoteConfigController;

// The continue panel as the one-more-chance controller drives it. The panel component
// implements this next to engine::Component (as widgets implement PointerHandler), so the
// controller can find it among its children or in the scene.
class IOneMoreChancePanel {
 public:
  virtual ~IOneMoreChancePanel() = default;
  // Shows the offer (its fade-in and countdown start), hides it, and tells whether it is up.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool isShown() const = 0;
};

// After a wrong answer: offers to continue the game for a rewarded video, as often as the
// continues left allow ("continue_per_round" remotely, one by default), then calls back
// onChance (continue) or onFail (the game is lost).
class OneMoreChanceController final : public SingletonMono<OneMoreChanceController>, public IOneMoreChance {
 public:
  static constexpr std::string_view CONTINUE_PER_ROUND_KEY = "continue_per_round";
  // A remote count from here on means unlimited continues.
  static constexpr std::int32_t INFINITE_FROM = 99;
  static constexpr std::int32_t INFINITE_CHANCES = 999;

  void SetCallbacks(std::function<void()> onChance, std::function<void()> onFail);
  void Activate(std::function<void()> onChance, std::function<void()> onFail) override;
  // Shows the offer, or fails at once when it cannot be made; ignored while it is shown.
  void Activate();
  // The player accepts (the panel's continue button).
  void ChanceUse();
  // The player declines, the countdown ran out, or the video failed.
  void ChanceFail();
  // Refills the continues left.
  void ResetState();

  std::int32_t chancesAvailable() const { return chancesAvailable_; }
  bool isChanceAvailable() const;
  bool isCanUseChance() const;
  // The panel in use; null when the scene has none.
  IOneMoreChancePanel* panel() const;

  // Scene values.
  bool isLog = false;
  bool isUseOneMoreChance() const { return _isUseOneMoreChance; }
  void setIsUseOneMoreChance(bool value) { _isUseOneMoreChance = value; }
  bool isInfiniteChances() const { return _isInfiniteChances; }
  void setIsInfiniteChances(bool value) { _isInfiniteChances = value; }
  std::int32_t chancesPerTry() const { return _chancesPerTry; }
  void setChancesPerTry(std::int32_t value) { _chancesPerTry = value; }
  bool isDebugMode() const { return _isDebugMode; }
  void setIsDebugMode(bool value) { _isDebugMode = value; }
  void Reflect(engine::FieldVisitor& fields) override;

  void setCallbacks(std::function<void()> onChance, std::function<void()> onFail) override {
    SetCallbacks(std::move(onChance), std::move(onFail));
  }

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetChancesPerTry_(std::int32_t count);
  void OnRemoteUpdated();
  void OnRewardedVideo(bool isRewarded);
  void ShowPanel();
  void HidePanel();
  void FindPanel();
  void Log(std::string_view message) const;

  bool _isUseOneMoreChance = true;
  bool _isInfiniteChances = false;
  std::int32_t _chancesPerTry = 1;
  bool _isDebugMode = false;
  // The panel's object as set in the scene; otherwise the first panel found.
  engine::Ref<engine::GameObject> _panel;
  engine::Ref<engine::Component> panelComponent_;
  std::function<void()> _onChance;
  std::function<void()> _onFail;
  std::int32_t chancesAvailable_ = 0;

  engine::Ref<FirebaseRemoteConfigController> remote_;
  engine::SubscriptionToken remoteToken_ = 0;
  engine::Slot<IOneMoreChance>::Installation link_;
};

}  // namespace Velquiz
