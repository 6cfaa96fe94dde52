#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/State.h"
#include "game/foundation/SingletonMono.h"
#include "game/links/GameplayLinks.h"
#include "game/links/HintLinks.h"

namespace engine {
class GameObject;
}

namespace Velquiz {

class AnswerItem;
class PanelGameplay;
class PopupEndGame;
class PopupLeaveGame;
class PopupProgress;
struct QuestionItem;

// Shows the screens of each game state and builds the question screen: four answer buttons
// in a new random order for every question shown. Scene buttons reach the game through its
// button targets (sent by name: "OnClickNewGame", "OnClickMainMenu", ...).
class UiController final : public SingletonMono<UiController>, public IProgressPopup, public IHintAnswers {
 public:
  void ReloadUI(State state);
  // Opens the ladder popup (in winning mode after a correct answer) or fades it out.
  void ToggleProgress(bool value, bool isWinning) override;
  // The answer buttons of the question screen, top to bottom.
  std::vector<AnswerItem*> GetAnswerItems() const;
  // The same buttons as the hints see them.
  std::vector<HintAnswer> HintAnswers() override;
  // "A" to "D" for 0 to 3; empty for any other index.
  static std::string GetLetter(int index);

  // Button targets.
  void OnClickMainMenu();
  void OnClickNewGame();
  void OnClickTakeMoney();
  void ToggleSound(bool value);
  // The ladder button: the ladder popup, not in winning mode.
  void OnClickProgress();
  // The take-the-money button: the leave-game popup, unless an answer is being judged.
  void OnClickLeaveGame();
  // Whether the leave-game popup may open now: in a game, with no answer touched on the
  // question shown (the verdict and the move to the next question are still to come).
  bool CanLeaveGame() const;

  PanelGameplay* gameplayPanel() const;
  PopupLeaveGame* leaveGamePopup() const;
  PopupEndGame* endGamePopup() const;
  PopupProgress* progressPopup() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void AwakeSingleton() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void GenerateQuestionScreen_(const QuestionItem& question);
  void registerMessageHandlers();

  engine::Ref<engine::GameObject> _answerParrent;
  engine::Ref<AnswerItem> _answerPrefab;
  engine::Ref<PanelGameplay> _gameplayPanel;
  engine::Ref<PopupLeaveGame> _leaveGamePopup;
  engine::Ref<PopupEndGame> _endGamePopup;
  engine::Ref<PopupProgress> _progressPopup;
  engine::ConnectionBag subscriptions_;
  engine::Slot<IProgressPopup>::Installation progressLink_;
  engine::Slot<IHintAnswers>::Installation answersLink_;
};

}  // namespace Velquiz
