/*
 * Copies the answer of UiController's CanLeaveGame to the CanvasGroup on its object every frame,
 * after Awake has added that group if it was lacking.
 */
#include "game/screens/LockedWhileJudged.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/screens/UiController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::LockedWhileJudged, "LockedWhileJudged")

namespace Velquiz {

void LockedWhileJudged::Awake() {
  if (!gameObject().GetComponent<engine::CanvasGroup>()) gameObject().AddComponent<engine::CanvasGroup>();
}

void LockedWhileJudged::LateUpdate() {
  // Every frame: the group is found without making a handle.
  auto* group = gameObject().findComponent<engine::CanvasGroup>();
  auto* ui = UiController::instance();
  // Without a UiController the group keeps its last setting.
  if (group && ui) group->setInteractable(ui->CanLeaveGame());
}

}  // namespace Velquiz
