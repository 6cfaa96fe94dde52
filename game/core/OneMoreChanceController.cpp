/*
 * Offers a limited number of continues, each paid for with a rewarded video, and reports the
 * outcome through one of two stored callbacks. Activate shows the panel or fails at once;
 * accepting leads through ChanceUse and the video to OnRewardedVideo, while a refusal at any of
 * these steps ends in ChanceFail. They share chancesAvailable_, which ChanceUse lowers and
 * ResetState refills on waking, when the remote count arrives and after each failure.
 */
#include "game/core/OneMoreChanceController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/PrefixedLog.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/links/IRewardedVideoFacade.h"
#include "game/services/FirebaseRemoteConfigController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::OneMoreChanceController, "OneMoreChanceController")

namespace Velquiz {
namespace {

// The first component of `go`'s tree (itself first, hidden objects included) that is a panel.
engine::Component* findPanelIn(const engine::GameObject& go) {
  // An object's own components are tried before its children, depth first. The panel interface is
  // not a base of engine::Component, so only a dynamic_cast can tell.
  for (const auto& c : go.components())
    if (!c->destroyed() && dynamic_cast<IOneMoreChancePanel*>(c.get())) return c.get();
  for (const auto& child : go.children())
    if (auto* found = findPanelIn(*child)) return found;
  return nullptr;
}

engine::Ref<engine::Component> refTo(engine::Component* component) {
  return component ? component->selfRef<engine::Component>() : engine::Ref<engine::Component>{};
}

}  // namespace

void OneMoreChanceController::Reflect(engine::FieldVisitor& fields) {
  fields("_isUseOneMoreChance", _isUseOneMoreChance);
  fields("_isInfiniteChances", _isInfiniteChances);
  fields("_chancesPerTry", _chancesPerTry);
  fields("_isDebugMode", _isDebugMode);
  fields("isLog", isLog);
  fields("_panel", _panel);
}

void OneMoreChanceController::AwakeSingleton() {
  link_ = GameplayLinks::oneMoreChance.install(*this);
  FindPanel();
  ResetState();
}

void OneMoreChanceController::Start() {
  auto* remote = FirebaseRemoteConfigController::instance();
  if (!remote) return;
  remote_ = remote->selfRef<FirebaseRemoteConfigController>();
  // Unlimited is registered as "99", which SetChancesPerTry_ reads back as unlimited; a scene
  // value of 1 is registered as "1".
  remote_->AddDefault(std::string(CONTINUE_PER_ROUND_KEY),
                      _isInfiniteChances ? std::to_string(INFINITE_FROM) : std::to_string(_chancesPerTry));
  remoteToken_ = remote_->onUpdated().subscribe(weakly(&OneMoreChanceController::OnRemoteUpdated));
}

void OneMoreChanceController::OnDestroy() {
  // Token 0 means not subscribed, which is also the state after the first remote update.
  if (remote_ && remoteToken_ != 0) remote_->onUpdated().unsubscribe(remoteToken_);
  remoteToken_ = 0;
  link_.reset();
  SingletonMono<OneMoreChanceController>::OnDestroy();
}

void OneMoreChanceController::OnRemoteUpdated() {
  // Only the first update counts.
  if (remote_ && remoteToken_ != 0) remote_->onUpdated().unsubscribe(remoteToken_);
  remoteToken_ = 0;
  if (!remote_) return;
  SetChancesPerTry_(remote_->GetValue<std::int32_t>(CONTINUE_PER_ROUND_KEY, 0));
}

// A count of 98 gives 98 continues, while 99 switches to unlimited and leaves _chancesPerTry as it
// was. The refill at the end discards what was already used.
void OneMoreChanceController::SetChancesPerTry_(std::int32_t count) {
  Log("Set chances to " + std::to_string(count));
  if (count < INFINITE_FROM) {
    _isInfiniteChances = false;
    _chancesPerTry = count;
  } else {
    _isInfiniteChances = true;
  }
  ResetState();
}

void OneMoreChanceController::ResetState() {
  chancesAvailable_ = _isInfiniteChances ? INFINITE_CHANCES : _chancesPerTry;
  Log("Reset state! chancesAvailable: " + std::to_string(chancesAvailable_));
}

bool OneMoreChanceController::isChanceAvailable() const { return _isInfiniteChances || chancesAvailable_ > 0; }

// Debug mode waives the loaded video, but neither the feature switch nor the remaining count.
bool OneMoreChanceController::isCanUseChance() const {
  if (!_isUseOneMoreChance || !isChanceAvailable()) return false;
  if (_isDebugMode) return true;
  auto* ads = AdNetworks::RewardedVideoFacade::slot.get();
  return ads && ads->IsRewardedVideoLoaded();
}

void OneMoreChanceController::SetCallbacks(std::function<void()> onChance, std::function<void()> onFail) {
  _onChance = std::move(onChance);
  _onFail = std::move(onFail);
}

void OneMoreChanceController::Activate(std::function<void()> onChance, std::function<void()> onFail) {
  Log("Activate with callbacks set");
  SetCallbacks(std::move(onChance), std::move(onFail));
  Activate();
}

void OneMoreChanceController::Activate() {
  Log("Activate...?");
  if (!panel()) FindPanel();
  IOneMoreChancePanel* shown = panel();
  // When the offer is already up, callbacks passed with this call have still replaced the earlier
  // ones.
  if (!shown || shown->isShown()) return;
  if (!isCanUseChance()) {
    ChanceFail();
    return;
  }
  Log("Activate!");
  ShowPanel();
}

void OneMoreChanceController::ChanceUse() {
  Log("Chance use...");
  // Checked again because the loaded video may have gone since the offer was shown.
  if (!isCanUseChance()) {
    ChanceFail();
    return;
  }
  // With one continue per try, the count drops from 1 to 0 here. After a rewarded video the next
  // Activate finds 0 and goes to ChanceFail, which refills it to 1. In unlimited mode the count
  // drops too, but isChanceAvailable goes by the flag.
  chancesAvailable_ -= 1;
  Log("Chances: " + std::to_string(chancesAvailable_));
  if (_isDebugMode) {
    HidePanel();
    if (_onChance) _onChance();
    return;
  }
  Log("Show ADS...");
  auto* ads = AdNetworks::RewardedVideoFacade::slot.get();
  if (!ads) {
    ChanceFail();
    return;
  }
  ads->ShowRewardedVideo(weakly(&OneMoreChanceController::OnRewardedVideo));
}

void OneMoreChanceController::OnRewardedVideo(bool isRewarded) {
  if (!isRewarded) {
    ChanceFail();
    return;
  }
  HidePanel();
  if (_onChance) _onChance();
}

void OneMoreChanceController::ChanceFail() {
  Log("Chance Fail!");
  // Runs before the refill and the hiding, so the callback still sees the old count and a panel
  // that may be up.
  if (_onFail) _onFail();
  ResetState();
  HidePanel();
}

IOneMoreChancePanel* OneMoreChanceController::panel() const {
  return dynamic_cast<IOneMoreChancePanel*>(panelComponent_.get());
}

void OneMoreChanceController::FindPanel() {
  // A panel object set in the scene confines the search to its tree, with no fallback to the rest
  // of the scene.
  if (engine::GameObject* set = _panel.get()) {
    panelComponent_ = refTo(findPanelIn(*set));
    if (!panelComponent_)
      engine::Log::error("OneMoreChanceController: '" + set->path() + "' carries no continue panel");
    return;
  }
  panelComponent_ = refTo(findPanelIn(gameObject()));
  if (panelComponent_) return;
  // The panel usually lives with the screens rather than under this object.
  for (const auto& root : gameObject().world().roots())
    if (auto* found = findPanelIn(*root)) {
      panelComponent_ = refTo(found);
      return;
    }
}

void OneMoreChanceController::ShowPanel() {
  if (auto* p = panel()) p->Show();
}

void OneMoreChanceController::HidePanel() {
  if (auto* p = panel()) p->Hide();
}

void OneMoreChanceController::Log(std::string_view message) const {
  static const engine::PrefixedLog log("### [1MoreChance]: ");
  if (isLog) log.log(message);
}

}  // namespace Velquiz
