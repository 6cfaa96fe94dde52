#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
}

namespace Velquiz {

// Fades its panel out and then hides it; with isHandleOnDisable, a panel hidden abruptly by
// anything else comes back for one fade instead of vanishing.
class PanelFader final : public engine::Component {
 public:
  float time = 0.33f;  // fade duration, seconds
  float timer = 0.0f;  // time into the current fade
  bool isHandleOnDisable = false;
  bool isDisabledByFader = false;

  // Fades out and hides the panel; nothing when it is not shown.
  void Fade();
  engine::CanvasGroup* canvasGroup() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FadeRoutine();
  void FadeAgain();

  engine::Ref<engine::CanvasGroup> _cg;
};

}  // namespace Velquiz
