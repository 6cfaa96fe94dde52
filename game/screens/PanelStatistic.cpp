/*
 * Copies the controller's PlayerStats into the text widgets whenever the panel is enabled. Nothing
 * updates the figures while the panel stays open, unless UpdateTexts is called again from outside.
 * Closing only deactivates the object, so the next opening goes through OnEnable and reads new
 * values.
 */
#include "game/screens/PanelStatistic.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/screens/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PanelStatistic, "PanelStatistic")

namespace Velquiz {
namespace {

// Skips a widget the scene left unset, so a layout may omit some of the figures.
void set(const engine::Ref<engine::TextGraphic>& widget, std::string text) {
  if (auto* w = widget.get()) w->setText(std::move(text));
}

}  // namespace

void PanelStatistic::Reflect(engine::FieldVisitor& fields) {
  fields("_totalAnswers", _totalAnswers);
  fields("_correctAnswers", _correctAnswers);
  fields("_wrongAnswer", _wrongAnswer);
  fields("_percentAnswers", _percentAnswers);
  fields("_games", _games);
  fields("_gamesWon", _gamesWon);
  fields("_earnedMoney", _earnedMoney);
}

void PanelStatistic::Awake() {
  setMessageHandler("OnClickClose", [this](std::string_view) { OnClickClose(); });
}

void PanelStatistic::OnEnable() { UpdateTexts(); }

void PanelStatistic::OnClickClose() { gameObject().SetActive(false); }

void PanelStatistic::UpdateTexts() {
  auto* game = GameplayController::instance();
  // Without a controller the widgets keep the text they had.
  if (!game) return;
  PlayerStats& stats = game->playerStats();
  // Wrong answers are derived from these two instead of being read: 40 answers with 31 correct
  // show 9 wrong. The percentage arrives as a fraction and is scaled for display, 0.5 becoming 50.
  const int total = stats.answersTotal();
  const int correct = stats.answersCorrect();
  set(_totalAnswers, std::to_string(total));
  set(_correctAnswers, std::to_string(correct));
  set(_wrongAnswer, std::to_string(total - correct));
  set(_percentAnswers, FormatText("{0}%", {TwoDecimals(stats.answersCorrectPercentage() * 100.0f)}));
  set(_games, std::to_string(stats.gamesTotal()));
  set(_gamesWon, std::to_string(stats.gamesWin()));
  set(_earnedMoney, FormatText("{0}{1}", {game->currencySymbol(), std::to_string(stats.earnedCredits())}));
}

}  // namespace Velquiz
