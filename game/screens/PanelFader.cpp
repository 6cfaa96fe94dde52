/*
 * Fades the panel's CanvasGroup to clear in a coroutine and then deactivates the object. The flag
 * isDisabledByFader lets OnDisable tell the routine's own hiding from one done elsewhere, and
 * OnEnable clears it for the next showing.
 */
#include "game/screens/PanelFader.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/Coroutines.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PanelFader, "PanelFader")

namespace Velquiz {

void PanelFader::Reflect(engine::FieldVisitor& fields) {
  fields("time", time);
  fields("isHandleOnDisable", isHandleOnDisable);
}

void PanelFader::Awake() {
  _cg = gameObject().GetComponent<engine::CanvasGroup>();
  if (!_cg) _cg = gameObject().AddComponent<engine::CanvasGroup>();
}

engine::CanvasGroup* PanelFader::canvasGroup() const { return _cg.get(); }

void PanelFader::OnEnable() { isDisabledByFader = false; }

void PanelFader::OnDisable() {
  if (!isHandleOnDisable || isDisabledByFader) return;
  // Hidden by someone else: back on the next frame, to fade out properly.
  Coroutines::ActionDelayed(weakly(&PanelFader::FadeAgain));
}

void PanelFader::FadeAgain() {
  gameObject().SetActive(true);
  // Under an inactive parent the panel is still not shown, so no fade is started.
  if (gameObject().activeInHierarchy()) StartCoroutine(FadeRoutine());
}

void PanelFader::Fade() {
  if (!gameObject().activeInHierarchy()) return;
  StartCoroutine(FadeRoutine());
}

engine::Routine PanelFader::FadeRoutine() {
  timer = 0.0f;
  // A time of zero or less skips the loop, and with it the division by time.
  while (timer < time) {
    timer += engine::Time::deltaTime();
    if (auto* cg = _cg.get()) cg->setAlpha(std::max(0.0f, 1.0f - timer / time));
    co_await engine::NextFrame{};
  }
  if (auto* cg = _cg.get()) cg->setAlpha(0.0f);
  co_await engine::NextFrame{};
  // Must be set before SetActive(false), or OnDisable would bring the panel back for another fade.
  isDisabledByFader = true;
  // The next showing then starts opaque.
  if (auto* cg = _cg.get()) cg->setAlpha(1.0f);
  gameObject().SetActive(false);
}

}  // namespace Velquiz
