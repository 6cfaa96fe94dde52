#pragma once

#include "engine/scene/Component.h"

namespace Velquiz {

// Keeps the group of controls on its object (taking the money, the hints) touchable only
// while the player may still act on the question: not once an answer is chosen and judged.
// Through the object's CanvasGroup, so that the controls' own touchable flags (a used hint)
// are left alone, and the buttons draw their disabled colour meanwhile.
class LockedWhileJudged final : public engine::Component {
 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Velquiz
