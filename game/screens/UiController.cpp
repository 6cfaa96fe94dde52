/*
 * Switches the game's panels by state, builds the answer buttons for a question and turns button
 * messages into calls on the game. A state change arrives in ReloadUI, which toggles the panels
 * and, in a game, passes the current question to GenerateQuestionScreen_; a question change goes
 * to that method directly. The buttons are kept in no list: the hints, the rebuild and the leave
 * check each read them afresh from the container's children, skipping disposed ones. Missing
 * panels and a missing GameplayController are tolerated.
 */
#include "game/screens/UiController.h"

#include <array>
#include <numeric>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/audio/AudioController.h"
#include "game/core/GameplayController.h"
#include "game/core/Level.h"
#include "game/foundation/Extensions.h"
#include "game/links/ScreenLinks.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/PanelGameplay.h"
#include "game/screens/PopupEndGame.h"
#include "game/screens/PopupLeaveGame.h"
#include "game/screens/PopupProgress.h"

ENGINE_REGISTER_COMPONENT(Velquiz::UiController, "UiController")

namespace Velquiz {
namespace {

// Switches the panel's whole game object, not just the component; a panel not set in the scene is
// ignored.
void show(engine::Component* panel, bool value) {
  if (panel) panel->gameObject().SetActive(value);
}

// The live answer button on an object, without making a handle: the locked controls ask
// through CanLeaveGame every frame.
AnswerItem* liveAnswerItem(const engine::GameObject& object) {
  AnswerItem* item = object.findComponent<AnswerItem>();
  return item && !item->isDisposed() ? item : nullptr;
}

}  // namespace

void UiController::Reflect(engine::FieldVisitor& fields) {
  fields("_answerParrent", _answerParrent);
  fields("_answerPrefab", _answerPrefab);
  fields("_gameplayPanel", _gameplayPanel);
  fields("_leaveGamePopup", _leaveGamePopup);
  fields("_endGamePopup", _endGamePopup);
  fields("_progressPopup", _progressPopup);
}

void UiController::AwakeSingleton() {
  progressLink_ = GameplayLinks::progressPopup.install(*this);
  answersLink_ = HintLinks::answers.install(*this);
  registerMessageHandlers();
  // The state event is subscribed only in Start, so the menu layout is set by hand here.
  ReloadUI(State::MENU);
}

void UiController::registerMessageHandlers() {
  setMessageHandler("OnClickMainMenu", [this](std::string_view) { OnClickMainMenu(); });
  setMessageHandler("OnClickNewGame", [this](std::string_view) { OnClickNewGame(); });
  setMessageHandler("OnClickTakeMoney", [this](std::string_view) { OnClickTakeMoney(); });
  setMessageHandler("OnClickProgress", [this](std::string_view) { OnClickProgress(); });
  setMessageHandler("OnClickLeaveGame", [this](std::string_view) { OnClickLeaveGame(); });
  setMessageHandler("OnClickQuit", [](std::string_view) { engine::Application::Quit(); });
  // Only the exact text "True" turns the sound on; any other value, "true" included, turns it off.
  setMessageHandler("ToggleSound", [this](std::string_view value) { ToggleSound(value == "True"); });
}

void UiController::Start() {
  auto self = selfRef<UiController>();
  if (auto* game = GameplayController::instance())
    subscriptions_.add(game->onStateChanged, weakly(&UiController::ReloadUI));
  subscriptions_.add(Level::onQuestionChanged, weakly(&UiController::GenerateQuestionScreen_));
}

// Level::onQuestionChanged is static and outlives this object, so its subscription has to go here;
// both links are withdrawn before the base class runs its own teardown.
void UiController::OnDestroy() {
  subscriptions_.clear();
  progressLink_.reset();
  answersLink_.reset();
  SingletonMono<UiController>::OnDestroy();
}

void UiController::ReloadUI(State state) {
  // The gameplay panel stays up in both end states, with the end-game popup shown as well; only
  // the menu hides it.
  show(_gameplayPanel.get(), state != State::MENU);
  show(_endGamePopup.get(), state == State::GAME_OVER || state == State::GAME_WIN);
  switch (state) {
    case State::GAME:
      // Entering the game state rebuilds the screen from the level's current question. Without one
      // nothing is built here, and the buttons wait for onQuestionChanged.
      if (auto* game = GameplayController::instance())
        if (const QuestionItem* question = game->level().questionCurrent()) GenerateQuestionScreen_(*question);
      show(_leaveGamePopup.get(), false);
      break;
    case State::MENU:
      show(_leaveGamePopup.get(), false);
      // The banner service may not have registered, in which case the menu opens without asking
      // for one.
      if (auto* banner = ScreenLinks::banner.get()) banner->ShowBanner();
      break;
    case State::GAME_OVER:
    case State::GAME_WIN: break;
  }
}

void UiController::GenerateQuestionScreen_(const QuestionItem& question) {
  engine::GameObject* container = _answerParrent.get();
  AnswerItem* prefab = _answerPrefab.get();
  // Checked before anything is disposed, so a scene with a missing reference keeps the buttons it
  // has.
  if (!container || !prefab) {
    engine::Log::error("UiController: the answer container or the answer button template is missing");
    return;
  }
  // GetAnswerItems returns its own vector, so disposing buttons cannot upset this loop. Once
  // disposed they drop out of later lookups, which then find only the new set.
  for (AnswerItem* item : GetAnswerItems()) item->Dispose();

  const auto answers = question.GetAnswers();
  // The shuffle works on indices, not texts, because the correct answer is known by its position:
  // index 0 of GetAnswers. With order {2, 0, 3, 1}, button A shows answer 2, B shows answer 0 and
  // is the correct one, C shows 3 and D shows 1.
  std::vector<int> order(answers.size());
  std::iota(order.begin(), order.end(), 0);
  Extensions::Shuffle(order);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string letter = GetLetter(static_cast<int>(i));
    auto button = gameObject().world().Instantiate(prefab->gameObject(), container);
    if (!button) continue;
    button->setName("Answer" + letter);
    if (auto item = button->GetComponent<AnswerItem>())
      item->Initialize({order[i] == 0, answers[static_cast<std::size_t>(order[i])], letter});
  }
  // Comes after the loop so that the new buttons already exist when the panel is asked to align
  // them.
  if (auto* panel = _gameplayPanel.get()) {
    panel->AlignAnswers();
    panel->UpdateTexts(question);
  }
}

// The pointers are plain, not handles: use them at once and don't keep them past the next
// question, which disposes these buttons. Without a container the list is empty.
std::vector<AnswerItem*> UiController::GetAnswerItems() const {
  std::vector<AnswerItem*> items;
  if (engine::GameObject* container = _answerParrent.get())
    for (const auto& child : container->children())
      if (AnswerItem* item = liveAnswerItem(*child)) items.push_back(item);
  return items;
}

std::vector<HintAnswer> UiController::HintAnswers() {
  std::vector<HintAnswer> answers;
  for (AnswerItem* item : GetAnswerItems()) {
    const auto& parameter = item->answerParameter();
    // The callback holds a Ref instead of the raw pointer, so a hint that fires after the button
    // is gone does nothing.
    answers.push_back({parameter.isCorrect, parameter.letter, [button = item->selfRef<AnswerItem>()](int side) {
                         if (auto* answer = button.get()) answer->Hide(side);
                       }});
  }
  return answers;
}

std::string UiController::GetLetter(int index) {
  // Four letters are available; a fifth answer would still get a button, but with an empty letter
  // and the plain name "Answer".
  static constexpr std::array<const char*, 4> letters = {"A", "B", "C", "D"};
  return index >= 0 && index < static_cast<int>(letters.size()) ? letters[static_cast<std::size_t>(index)] : "";
}

void UiController::ToggleProgress(bool value, bool isWinning) {
  if (auto* popup = _progressPopup.get()) popup->SetActive(value, isWinning);
}

void UiController::OnClickMainMenu() {
  if (auto* game = GameplayController::instance()) game->ChangeState(State::MENU);
}

void UiController::OnClickNewGame() {
  if (auto* game = GameplayController::instance()) game->StartNewGame();
}

void UiController::OnClickTakeMoney() {
  if (auto* game = GameplayController::instance()) game->TakeMoney();
}

void UiController::ToggleSound(bool value) {
  if (auto* audio = AudioController::instance()) audio->setIsMusicAllowed(value);
}

void UiController::OnClickProgress() { ToggleProgress(true, false); }

// Walks the children directly instead of calling GetAnswerItems, which would build a vector on
// each of the per-frame queries. One clicked live button is enough to refuse.
bool UiController::CanLeaveGame() const {
  auto* game = GameplayController::instance();
  if (!game || game->state() != State::GAME) return false;
  if (engine::GameObject* container = _answerParrent.get())
    for (const auto& child : container->children())
      if (const AnswerItem* item = liveAnswerItem(*child); item && item->isClicked()) return false;
  return true;
}

void UiController::OnClickLeaveGame() {
  // Asks again at the moment of the click, so the popup stays shut even if the button still looked
  // enabled.
  if (CanLeaveGame()) show(_leaveGamePopup.get(), true);
}

PanelGameplay* UiController::gameplayPanel() const { return _gameplayPanel.get(); }
PopupLeaveGame* UiController::leaveGamePopup() const { return _leaveGamePopup.get(); }
PopupEndGame* UiController::endGamePopup() const { return _endGamePopup.get(); }
PopupProgress* UiController::progressPopup() const { return _progressPopup.get(); }

}  // namespace Velquiz
