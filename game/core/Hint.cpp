/*
 * Turns a touch into a rewarded video and an earned reward into one use of the hint. isCanUseHint_
 * guards both steps; UseHint_ clears it and the game's reset event sets it again.
 * CheckInteractible copies it to the button and keeps one loop repeating that until focus is lost
 * or the hint is destroyed.
 */
#include "game/core/Hint.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameplayController.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/Extensions.h"
#include "game/links/IRewardedVideoFacade.h"

ENGINE_REGISTER_COMPONENT(Velquiz::Hint, "Hint")

namespace Velquiz {

void Hint::Reflect(engine::FieldVisitor& fields) {
  fields("_hintType", _hintType);
  fields("_noAvailableImage", _noAvailableImage);
  fields("_btn", _btn);
}

engine::Button* Hint::button() const {
  if (auto* set = _btn.get()) return set;
  return gameObject().GetComponent<engine::Button>().get();
}

void Hint::Awake() {
  if (auto* btn = button()) click_ = engine::connect(btn->onClick, weakly(&Hint::OnUseHint_));
  if (auto* game = GameplayController::instance())
    reset_ = engine::connect(game->onGameReset, weakly(&Hint::ResetState));
}

void Hint::OnDestroy() {
  click_.reset();
  reset_.reset();
  isStateChecking_ = false;
}

void Hint::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) {
    CheckInteractible();
  } else {
    isStateChecking_ = false;
  }
}

void Hint::OnUseHint_() {
  if (!isCanUseHint_) return;
  // Without a facade there is no video, so the hint stays as it is.
  auto* ads = AdNetworks::RewardedVideoFacade::slot.get();
  if (!ads) return;
  // The video can outlast this object, so the callback holds a reference and checks it before use.
  ads->ShowRewardedVideo([self = selfRef<Hint>()](bool isRewarded) {
    if (!isRewarded) return;
    if (auto* hint = self.get()) hint->UseHint_();
  });
}

void Hint::UseHint_() {
  // A second reward for the same use (a repeated touch while the video was up) applies nothing.
  if (!isCanUseHint_) return;
  if (auto* image = _noAvailableImage.get()) image->SetActive(true);
  // Cleared before the event is raised, so handlers already see the hint as used.
  isCanUseHint_ = false;
  CheckInteractible();
  Extensions::SafeInvoke(OnUseHint, _hintType);
}

void Hint::ResetState() {
  isCanUseHint_ = true;
  CheckInteractible();
  if (auto* image = _noAvailableImage.get()) image->SetActive(false);
}

void Hint::CheckInteractible() {
  if (auto* btn = button()) btn->setInteractable(isCanUseHint_);
  // The loop itself calls this method on every pass; returning here keeps it from starting further
  // loops.
  if (isStateChecking_) return;
  // Hosted by the persistent helper: the hint's own object is hidden between games.
  isStateChecking_ = true;
  Coroutines::StartCoroutine(StateChecking(selfRef<Hint>(), ++checkingLoop_));
}

engine::Routine Hint::StateChecking(engine::Ref<Hint> hint, std::uint64_t loop) {
  while (true) {
    co_await engine::WaitForSeconds{CHECK_INTERVAL};
    Hint* h = hint.get();
    // The flag alone is not enough: if focus goes and returns within one wait, it is true again
    // when loop 1 wakes, but the number is now 2, so loop 1 ends.
    if (!h || !h->isStateChecking_ || h->checkingLoop_ != loop) co_return;
    h->CheckInteractible();
  }
}

}  // namespace Velquiz
