/*
 * Builds a ladder row for each prize in levelsCosts and decides when the popup may be closed.
 * CanClose combines isWinning_ with the game's state, and both the close button's visibility and
 * OnClickClose follow it. Closing goes through FadeOut, which hides the object at once if Awake
 * found no PanelFader.
 */
#include "game/screens/PopupProgress.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameplayController.h"
#include "game/screens/LevelItem.h"
#include "game/screens/PanelFader.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PopupProgress, "PopupProgress")

namespace Velquiz {

void PopupProgress::Reflect(engine::FieldVisitor& fields) {
  fields("_levelItemPrefab", _levelItemPrefab);
  fields("_levelItemParrent", _levelItemParrent);
  fields("_closeButton", _closeButton);
  fields("_waitLabel", _waitLabel);
}

void PopupProgress::Awake() {
  _fader = gameObject().GetComponent<PanelFader>();
  setMessageHandler("OnClickClose", [this](std::string_view) { OnClickClose(); });
}

void PopupProgress::Start() {
  auto* game = GameplayController::instance();
  LevelItem* prefab = _levelItemPrefab.get();
  engine::GameObject* container = _levelItemParrent.get();
  if (game && prefab && container) {
    const auto& costs = game->LevelParameter().levelsCosts;
    // Rungs are numbered from 1 while costs are indexed from 0, so costs[2] becomes Rung3.
    for (std::size_t i = 0; i < costs.size(); ++i) {
      auto rung = gameObject().world().Instantiate(prefab->gameObject(), container);
      if (!rung) continue;
      rung->setName("Rung" + std::to_string(i + 1));
      if (auto item = rung->GetComponent<LevelItem>()) {
        item->InitLevelItem(static_cast<std::int32_t>(i + 1), costs[i]);
        levelItems_.push_back(item);
      }
    }
  }
  if (game) subscriptions_.add(game->onStateChanged, weakly(&PopupProgress::OnStateChanged_));
}

void PopupProgress::OnEnable() { ShowCloseButton(); }

void PopupProgress::ShowCloseButton() {
  const bool closable = CanClose();
  if (auto* close = _closeButton.get()) close->SetActive(closable);
  if (auto* wait = _waitLabel.get()) wait->SetActive(!closable);
}

void PopupProgress::OnDestroy() { subscriptions_.clear(); }

void PopupProgress::SetActive(bool isActive, bool isWinning) {
  // Set before the object is activated, because OnEnable reads it through CanClose.
  isWinning_ = isWinning;
  if (isActive) {
    gameObject().SetActive(true);
    // Needed for a popup that is already open, where activating it again does not run OnEnable.
    ShowCloseButton();
  } else {
    FadeOut();
  }
}

bool PopupProgress::CanClose() const {
  auto* game = GameplayController::instance();
  // Closing is refused only in a winning showing while the state is still GAME; without a
  // controller it is allowed.
  return !(isWinning_ && game && game->state() == State::GAME);
}

void PopupProgress::OnClickClose() {
  if (CanClose()) FadeOut();
}

void PopupProgress::OnStateChanged_(State state) {
  if (state != State::MENU && state != State::GAME) {
    // A finished game leaves the ladder open over its end; now it may be closed, and it
    // shows the rung reached.
    ShowCloseButton();
    for (const auto& item : levelItems_)
      if (auto* rung = item.get(); rung && gameObject().activeInHierarchy()) rung->UpdateVisualState();
    return;
  }
  // A return to the menu or to play ends the winning showing, so its lock must not carry over to
  // the next opening.
  isWinning_ = false;
  FadeOut();
}

void PopupProgress::FadeOut() {
  if (auto* fader = _fader.get()) {
    fader->Fade();
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace Velquiz
