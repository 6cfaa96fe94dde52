/*
 * Draws one rung from state it mostly doesn't own: the number is stored by InitLevelItem, while
 * current, passed and reached are worked out afresh from the GameplayController at each call.
 * InitLevelItem has to run first, since every test compares the stored number. After that
 * UpdateVisualState refreshes the markers and colours whenever the game moves on.
 */
#include "game/screens/LevelItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/screens/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Velquiz::LevelItem, "LevelItem")

namespace Velquiz {

void LevelItem::Reflect(engine::FieldVisitor& fields) {
  fields("_levelIndexText", _levelIndexText);
  fields("_levelCostText", _levelCostText);
  fields("_currentItem", _currentItem);
  fields("_imageCurrentItem", _imageCurrentItem);
  fields("_color", _color);
  fields("_bgWhite", _bgWhite);
  fields("_bgOrange", _bgOrange);
  fields("_safeMark", _safeMark);
  fields("_passedMark", _passedMark);
}

void LevelItem::Start() {
  started_ = true;
  UpdateVisualState();
}

// Re-enabling refreshes the rung because the game may have advanced while the ladder was hidden.
void LevelItem::OnEnable() {
  // The first showing is the start step's.
  if (started_) UpdateVisualState();
}

// The level counts questions from 0 and rungs count from 1: on question index 4 this gives 5, or 6
// during the wait for the next level. Without a controller it gives 0.
int LevelItem::questionId() const {
  auto* game = GameplayController::instance();
  if (!game) return 0;
  return game->level().currentQuestionId() + 1 + (game->isWaitNextLevel() ? 1 : 0);
}

void LevelItem::InitLevelItem(std::int32_t level, std::int32_t cost) {
  _level = level;
  if (auto* index = _levelIndexText.get()) index->setText(std::to_string(level));
  if (auto* text = _levelCostText.get()) {
    auto* game = GameplayController::instance();
    text->setText(FormatText("{0}{1}", {game ? game->currencySymbol() : std::string(), std::to_string(cost)}));
  }
  // Colour and sprite depend on isSafe(), so they follow the assignment of _level. The current and
  // passed markers are left to UpdateVisualState.
  SetTextColor();
  if (auto* image = _imageCurrentItem.get()) image->setSprite(isSafe() ? _bgOrange : _bgWhite);
  if (auto* mark = _safeMark.get()) mark->SetActive(isSafe());
}

// With 15 costs, only rung 15 can be reached, and only once questionId() is 16 or more in a won
// game.
bool LevelItem::isReached() const {
  auto* game = GameplayController::instance();
  if (!game || game->state() != State::GAME_WIN) return false;
  const auto rungs = static_cast<int>(game->LevelParameter().levelsCosts.size());
  return _level == rungs && questionId() > rungs;
}

// Excluding the reached rung keeps the top of a won ladder marked as current instead of passed.
bool LevelItem::isPassed() const {
  auto* game = GameplayController::instance();
  return game && game->state() != State::MENU && _level < questionId() && !isReached();
}

void LevelItem::UpdateVisualState() {
  if (auto* marker = _currentItem.get()) marker->SetActive(isCurrent() || isReached());
  if (auto* mark = _passedMark.get()) mark->SetActive(isPassed());
  SetTextColor();
}

void LevelItem::SetTextColor() {
  const bool current = isCurrent() || isReached();
  // Current wins over safe: rung 5 is black while being played and _color otherwise, and a plain
  // rung 4 is black or white.
  const engine::Color color = isSafe() && !current ? _color : current ? engine::Color::black() : engine::Color::white();
  if (auto* index = _levelIndexText.get()) index->setColor(color);
  if (auto* cost = _levelCostText.get()) cost->setColor(color);
  // The safe-sum star stays visible on the gold marker of the current rung.
  if (auto* mark = _safeMark.get())
    if (auto* star = engine::FindText(*mark)) star->setColor(current ? engine::Color::black() : _color);
}

}  // namespace Velquiz
