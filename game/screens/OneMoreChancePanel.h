#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/OneMoreChanceController.h"

namespace engine {
class CanvasGroup;
class Image;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

// The continue offer after a wrong answer: it fades in, counts down with a shrinking ring and
// a number, and declines by itself when the time is up. Shown and hidden only by the
// one-more-chance controller; its two buttons answer that controller.
class OneMoreChancePanel final : public engine::Component, public IOneMoreChancePanel {
 public:
  float timeWait = 8.0f;
  float timerPerCounter = 0.75f;

  // The panel's buttons.
  void OnOneMoreChanceButtonClick();
  void OnGameOverButtonClick();

  // As the controller drives it.
  void Show() override;
  void Hide() override;
  bool isShown() const override;

  bool isCounting() const { return _isCounting; }
  // Whether its buttons take touches (not during the fade-in).
  bool isInteractable() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Transition();
  engine::Routine Countdown();
  void ShowNumber(float elapsed);

  engine::Ref<engine::Image> _imageCounter;
  engine::Ref<engine::TextGraphic> _textCounter;
  engine::Ref<engine::CanvasGroup> _panelGroup;
  engine::Ref<engine::CanvasGroup> _panelInternalGroup;
  bool _isTransition = true;
  float _transition1 = 0.5f;
  float _transition2 = 0.2f;
  bool _isCounting = false;
  // A first showing by the controller must not be taken for the creation-time hide.
  bool showRequested_ = false;
};

}  // namespace Velquiz
