#include "game/screens/AnswerSlide.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "game/screens/AnswerItem.h"

namespace Velquiz {

bool IsSlidAway(const AnswerItem& item) {
  // The animator stays off until Hide() plays a slide.
  auto animator = item.gameObject().GetComponent<engine::Animator>();
  return animator && animator->enabled();
}

}  // namespace Velquiz
