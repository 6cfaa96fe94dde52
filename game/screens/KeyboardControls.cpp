#include "game/screens/KeyboardControls.h"

#include <algorithm>
#include <optional>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayController.h"
#include "game/core/Hint.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/AnswerSlide.h"
#include "game/screens/OneMoreChancePanel.h"
#include "game/screens/PanelGameplay.h"
#include "game/screens/PanelStatistic.h"
#include "game/screens/PopupEndGame.h"
#include "game/screens/PopupLeaveGame.h"
#include "game/screens/PopupProgress.h"
#include "game/screens/UiController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::KeyboardControls, "KeyboardControls")

namespace Velquiz {
namespace {

using engine::KeyCode;

// Null counts as not shown, so callers can pass a popup that does not exist.
bool shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// The answer position a key stands for: 1-4 and A-D.
std::optional<int> answerIndex(KeyCode key) {
  switch (key) {
    case KeyCode::Alpha1:
    case KeyCode::A: return 0;
    case KeyCode::Alpha2:
    case KeyCode::B: return 1;
    case KeyCode::Alpha3:
    case KeyCode::C: return 2;
    case KeyCode::Alpha4:
    case KeyCode::D: return 3;
    default: return std::nullopt;
  }
}

// The hint a key stands for: F1-F4, in the order of the hint buttons.
std::optional<Velquiz::HintType> hintOf(KeyCode key) {
  switch (key) {
    case KeyCode::F1: return Velquiz::HintType::Half;
    case KeyCode::F2: return Velquiz::HintType::Audience;
    case KeyCode::F3: return Velquiz::HintType::Savante;
    case KeyCode::F4: return Velquiz::HintType::Another;
    default: return std::nullopt;
  }
}

// Whether a touch target under `go` covers the screen's centre, as laid out for the frame on
// screen: a dialog's backdrop does, a banner along an edge does not.
bool coversTheCentre(const engine::GameObject& go, engine::Vector2 centre) {
  if (!go.activeInHierarchy()) return false;
  for (const auto& c : go.components()) {
    auto* graphic = dynamic_cast<const engine::Graphic*>(c.get());
    if (!graphic || c->destroyed() || !graphic->enabled() || !graphic->raycastTarget()) continue;
    const engine::RectTransform* rect = engine::RectTransformOf(go);
    if (!rect) continue;
    const auto fromScreen = rect->toScreen().inverse();
    if (fromScreen && rect->rect().contains(fromScreen->apply(centre))) return true;
  }
  for (const auto& child : go.children())
    if (coversTheCentre(*child, centre)) return true;
  return false;
}

}  // namespace

void KeyboardControls::Reflect(engine::FieldVisitor& fields) {
  fields("screensTopOrder", screensTopOrder);
  fields("_statisticPanel", _statisticPanel);
  fields("_oneMoreChancePanel", _oneMoreChancePanel);
  fields("_languageDropdown", _languageDropdown);
}

void KeyboardControls::OnEnable() {
  keyDown_ = engine::connect(engine::Input::onKeyDown(), weakly(&KeyboardControls::HandleKey));
}

void KeyboardControls::OnDisable() { keyDown_.reset(); }

bool KeyboardControls::CoveredFromAbove() const {
  // Layers above the screens also hold strips that cover nothing the keys aim at (the banner);
  // only content over the middle of the screen hides the screens from the player.
  const engine::Vector2 centre{static_cast<float>(engine::Screen::width()) * 0.5f,
                               static_cast<float>(engine::Screen::height()) * 0.5f};
  for (const auto& canvas : gameObject().world().FindObjectsOfType<engine::Canvas>())
    if (canvas && canvas->isRootCanvas() && canvas->sortingOrder() > screensTopOrder &&
        canvas->gameObject().GetComponent<engine::GraphicRaycaster>() && coversTheCentre(canvas->gameObject(), centre))
      return true;
  return false;
}

std::vector<KeyboardControls::Popup> KeyboardControls::ShownPopups() const {
  std::vector<Popup> popups;
  auto* ui = UiController::instance();
  if (!ui) return popups;
  if (auto* offer = _oneMoreChancePanel.get(); offer && offer->isShown()) popups.push_back(Popup::Offer);
  if (shown(ui->progressPopup())) popups.push_back(Popup::Ladder);
  if (shown(ui->endGamePopup())) popups.push_back(Popup::EndGame);
  if (shown(ui->leaveGamePopup())) popups.push_back(Popup::Leave);
  if (shown(_statisticPanel.get())) popups.push_back(Popup::Statistics);
  return popups;
}

bool KeyboardControls::HandleKey(KeyCode key) {
  const bool close = key == KeyCode::Escape;

  // An open list sits above everything; Escape folds it.
  if (auto* dropdown = _languageDropdown.get(); dropdown && dropdown->isExpanded()) {
    if (close) dropdown->Hide();
    return close;
  }
  if (CoveredFromAbove()) return false;
  if (!UiController::instance()) return false;

  // The popups on screen when this frame's keys were pressed: one that an earlier key of the
  // same frame opened has not been seen and takes none of them.
  if (const int frame = engine::Time::frameCount(); frame != seenFrame_) {
    seenFrame_ = frame;
    seen_ = ShownPopups();
  }
  const auto popups = ShownPopups();
  for (Popup popup : popups)
    if (std::find(seen_.begin(), seen_.end(), popup) != seen_.end()) return HandlePopupKey(popup, key);
  // A popup that came up only now hides the screens the key was aimed at.
  if (!popups.empty()) return false;
  return HandleGameKey(key);
}

bool KeyboardControls::HandlePopupKey(Popup popup, KeyCode key) {
  const bool confirm = key == KeyCode::Return;
  const bool close = key == KeyCode::Escape;
  auto* ui = UiController::instance();
  switch (popup) {
    case Popup::Offer: {
      auto* offer = _oneMoreChancePanel.get();
      if (!offer->isInteractable() || (!confirm && !close)) return false;
      confirm ? offer->OnOneMoreChanceButtonClick() : offer->OnGameOverButtonClick();
      return true;
    }
    case Popup::Ladder: {
      auto* ladder = ui->progressPopup();
      if (!(confirm || close || key == KeyCode::L) || !ladder->CanClose()) return false;
      ladder->OnClickClose();
      return true;
    }
    case Popup::EndGame:
      if (confirm) ui->OnClickNewGame();
      if (close) ui->OnClickMainMenu();
      return confirm || close;
    case Popup::Leave: {
      auto* leave = ui->leaveGamePopup();
      if (confirm) leave->OnClickLeave();
      if (close) leave->OnClickClose();
      return confirm || close;
    }
    case Popup::Statistics:
      if (confirm || close) _statisticPanel->OnClickClose();
      return confirm || close;
  }
  return false;
}

bool KeyboardControls::HandleGameKey(KeyCode key) {
  auto* game = GameplayController::instance();
  auto* ui = UiController::instance();
  if (!game || !ui) return false;
  // In the menu Enter is the only key with a meaning; letters and digits must not reach the answer
  // code below.
  if (game->state() == State::MENU) {
    if (key != KeyCode::Return) return false;
    ui->OnClickNewGame();
    return true;
  }
  if (game->state() != State::GAME || !shown(ui->gameplayPanel())) return false;
  if (auto index = answerIndex(key)) {
    const auto items = ui->GetAnswerItems();
    // There may be fewer buttons than keys: with two items, C stands for position 2 and is
    // refused.
    if (*index >= static_cast<int>(items.size())) return false;
    AnswerItem* item = items[static_cast<std::size_t>(*index)];
    engine::Button* button = item->button();
    // An answer the 50:50 slid away is out of reach for the keys as for the mouse.
    if (!button || !button->IsInteractable() || IsSlidAway(*item)) return false;
    // Runs the button's click, so OnAnswerItemClick() follows as after a touch. That locks the
    // buttons, and a second answer key then fails the check above.
    button->Press();
    return true;
  }
  if (auto hint = hintOf(key)) return PressHint(*hint);
  // Escape gets this far only when no popup is shown, as each of them returns before this point;
  // here it asks to leave, like T.
  if (key == KeyCode::T || key == KeyCode::Escape) {
    if (!ui->CanLeaveGame()) return false;
    ui->OnClickLeaveGame();
    return true;
  }
  if (key == KeyCode::L) {
    ui->OnClickProgress();
    return true;
  }
  return false;
}

bool KeyboardControls::PressHint(HintType type) {
  for (const auto& hint : gameObject().world().FindObjectsOfType<Hint>()) {
    // The first hint of the wanted type decides. If its button is locked, the key does nothing and
    // no further hint is tried.
    if (!hint || hint->hintType() != type) continue;
    engine::Button* button = hint->button();
    if (!button || !button->IsInteractable()) return false;
    button->Press();
    return true;
  }
  return false;
}

}  // namespace Velquiz
