#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/State.h"

namespace engine {
class GameObject;
}

namespace Velquiz {

class LevelItem;
class PanelFader;

// The money ladder, one rung per prize. It opens after each correct answer (winning mode)
// and fades out with the next question; the ladder button opens it during a game too.
class PopupProgress final : public engine::Component {
 public:
  void SetActive(bool isActive, bool isWinning);
  bool isWinning() const { return isWinning_; }
  // Whether the player may close it: not while it waits for the next question.
  bool CanClose() const;
  // The close button (and Escape).
  void OnClickClose();
  // The rungs, rung 1 first.
  const std::vector<engine::Ref<LevelItem>>& levelItems() const { return levelItems_; }

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnStateChanged_(State state);
  void FadeOut();
  void ShowCloseButton();

  engine::Ref<LevelItem> _levelItemPrefab;
  engine::Ref<engine::GameObject> _levelItemParrent;
  engine::Ref<PanelFader> _fader;
  // Shown only while the player may close the popup.
  engine::Ref<engine::GameObject> _closeButton;
  // Shown instead of the close button while the next question is on its way.
  engine::Ref<engine::GameObject> _waitLabel;
  bool isWinning_ = false;
  std::vector<engine::Ref<LevelItem>> levelItems_;
  engine::ConnectionBag subscriptions_;
};

}  // namespace Velquiz
