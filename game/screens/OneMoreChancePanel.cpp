/*
 * Runs the offer as one coroutine started by enabling the object: an optional two-stage fade, then
 * the countdown. Accepting, declining and running out of time all go to the
 * OneMoreChanceController, which hides the panel through Hide(). The _isCounting flag links the
 * two sides: disabling the panel clears it, and a countdown that finds it cleared ends without
 * declining.
 */
#include "game/screens/OneMoreChancePanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"

ENGINE_REGISTER_COMPONENT(Velquiz::OneMoreChancePanel, "OneMoreChancePanel")

namespace Velquiz {

void OneMoreChancePanel::Reflect(engine::FieldVisitor& fields) {
  fields("_imageCounter", _imageCounter);
  fields("_textCounter", _textCounter);
  fields("_panelGroup", _panelGroup);
  fields("_panelInternalGroup", _panelInternalGroup);
  fields("timeWait", timeWait);
  fields("timerPerCounter", timerPerCounter);
  fields("_isTransition", _isTransition);
  fields("_transition1", _transition1);
  fields("_transition2", _transition2);
}

void OneMoreChancePanel::Awake() {
  setMessageHandler("OnOneMoreChanceButtonClick", [this](std::string_view) { OnOneMoreChanceButtonClick(); });
  // Activating the object for the first time can run Awake from inside Show(), and the flag tells
  // that case from plain creation.
  setMessageHandler("OnGameOverButtonClick", [this](std::string_view) { OnGameOverButtonClick(); });
  // Waits hidden until the controller offers a continue.
  if (!showRequested_) gameObject().SetActive(false);
}

void OneMoreChancePanel::OnEnable() {
  engine::Log::log("PANEL ENABLED");
  StartCoroutine(_isTransition ? Transition() : Countdown());
}

void OneMoreChancePanel::OnDisable() { _isCounting = false; }

void OneMoreChancePanel::Show() {
  // Set before SetActive, since Awake may read it during that call.
  showRequested_ = true;
  gameObject().SetActive(true);
}
void OneMoreChancePanel::Hide() { gameObject().SetActive(false); }
bool OneMoreChancePanel::isShown() const { return gameObject().activeSelf(); }

bool OneMoreChancePanel::isInteractable() const {
  const auto* content = _panelInternalGroup.get();
  // A panel without a content group counts as touchable whenever it is shown.
  return isShown() && (!content || content->interactable());
}

void OneMoreChancePanel::OnOneMoreChanceButtonClick() {
  if (auto* controller = OneMoreChanceController::instance()) controller->ChanceUse();
}

void OneMoreChancePanel::OnGameOverButtonClick() {
  if (auto* controller = OneMoreChanceController::instance()) controller->ChanceFail();
}

// Fades the backdrop in over _transition1, then the content over _transition2. The content takes
// no touches until it is fully visible, so a tap meant for the question screen can't answer the
// offer.
engine::Routine OneMoreChancePanel::Transition() {
  auto* backdrop = _panelGroup.get();
  auto* content = _panelInternalGroup.get();
  if (content) {
    content->setInteractable(false);
    content->setAlpha(0.0f);
  }
  if (backdrop) backdrop->setAlpha(0.0f);
  if (auto* ring = _imageCounter.get()) ring->setFillAmount(1.0f);

  for (float t = 0.0f; t <= _transition1; t += engine::Time::deltaTime()) {
    if (backdrop) backdrop->setAlpha(t / _transition1);
    co_await engine::NextFrame{};
  }
  // The loop stops at the first frame past the duration, so the last alpha it set may be short of
  // 1.
  if (backdrop) backdrop->setAlpha(1.0f);

  for (float t = 0.0f; t <= _transition2; t += engine::Time::deltaTime()) {
    if (content) content->setAlpha(t / _transition2);
    co_await engine::NextFrame{};
  }
  if (content) {
    content->setAlpha(1.0f);
    content->setInteractable(true);
  }
  // The waiting time starts only now: with the defaults the offer lasts 0.5 + 0.2 + 8 seconds in
  // all.
  co_await Countdown();
}

engine::Routine OneMoreChancePanel::Countdown() {
  // Repeated here because the countdown also starts directly when _isTransition is off.
  if (auto* backdrop = _panelGroup.get()) backdrop->setAlpha(1.0f);
  if (auto* content = _panelInternalGroup.get()) {
    content->setAlpha(1.0f);
    content->setInteractable(true);
  }
  _isCounting = true;
  float t = 0.0f;
  ShowNumber(t);
  while (t <= timeWait && _isCounting) {
    // The ring shows the share of time left: 2 of 8 seconds gone leaves 0.75.
    if (auto* ring = _imageCounter.get()) ring->setFillAmount(1.0f - t / timeWait);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
    ShowNumber(t);
  }
  // Time is up while the offer still stands: it is declined.
  if (_isCounting) OnGameOverButtonClick();
}

// Counts in steps of timerPerCounter, not seconds. With 8 and 0.75 it starts at 11, as 8 / 0.75 =
// 10.67 is cut to 10 and 1 is added. In the last step it shows 1, also when the final frame
// slightly overshoots.
void OneMoreChancePanel::ShowNumber(float elapsed) {
  if (auto* text = _textCounter.get())
    text->setText(std::to_string(static_cast<int>((timeWait - elapsed) / timerPerCounter) + 1));
}

}  // namespace Velquiz
