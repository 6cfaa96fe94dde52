/*
 * Each time it is enabled, fills the popup from the state and sums held by GameplayController, or
 * calls for the main menu when nothing was earned. ShowDecor runs before PlayParticles so that the
 * colours are set before the burst starts. The header and the burst pick their amount by the same
 * rule: the money earned for a win, the safe sum otherwise.
 */
#include "game/screens/PopupEndGame.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/links/ScreenLinks.h"
#include "game/localization/LocalizationController.h"
#include "game/screens/TextFormat.h"
#include "game/screens/UiController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PopupEndGame, "PopupEndGame")

namespace Velquiz {

using NimbLocalization::LocalizationController;

void PopupEndGame::Reflect(engine::FieldVisitor& fields) {
  fields("_textHeader", _textHeader);
  fields("_particle", _particle);
  fields("_winDecor", _winDecor);
  fields("_loseDecor", _loseDecor);
  fields("_winParticleColors", _winParticleColors);
  fields("_loseParticleColors", _loseParticleColors);
}

void PopupEndGame::Awake() {
  setMessageHandler("OnClickContinue", [this](std::string_view) { OnClickContinue(); });
}

void PopupEndGame::OnEnable() {
  auto* game = GameplayController::instance();
  if (!game) return;
  // Tests the money earned, not the safe sum: a lost game with 300 earned and a safe sum of 0
  // still shows the popup, with 0 in its header and no burst.
  if (game->earnedMoneyOnLevel() <= 0) {
    // Nothing was won: no popup, back to the menu (which hides this one).
    if (auto* ui = UiController::instance()) ui->OnClickMainMenu();
    return;
  }
  ShowHeader();
  ShowDecor();
  PlayParticles();
}

void PopupEndGame::ShowDecor() {
  auto* game = GameplayController::instance();
  // Any state other than GAME_WIN gets the losing look, as does a lack of the controller.
  const bool won = game && game->state() == State::GAME_WIN;
  if (auto* decor = _winDecor.get()) decor->SetActive(won);
  if (auto* decor = _loseDecor.get()) decor->SetActive(!won);
  auto* particle = _particle.get();
  const auto& colors = won ? _winParticleColors : _loseParticleColors;
  // An empty colour list leaves the particle system's present colours in place.
  if (particle && !colors.empty()) particle->setStartColors(colors);
}

void PopupEndGame::OnDisable() {
  if (auto* particle = _particle.get()) particle->Stop();
}

void PopupEndGame::ShowHeader() {
  auto* game = GameplayController::instance();
  auto* header = _textHeader.get();
  if (!game || !header) return;
  const bool won = game->state() == State::GAME_WIN;
  const int amount = won ? game->earnedMoneyOnLevel() : game->safeMoneyReward();
  const std::string format =
      LocalizationController::GetLocalizedString(won ? "endgame_header_win" : "endgame_header_lose");
  // The translated text can place the currency sign with {0} and the amount with {1}.
  header->setText(FormatText(format, {game->currencySymbol(), std::to_string(amount)}));
}

void PopupEndGame::PlayParticles() {
  auto* game = GameplayController::instance();
  auto* particle = _particle.get();
  if (!game || !particle) return;
  const int amount = game->state() == State::GAME_WIN ? game->earnedMoneyOnLevel() : game->safeMoneyReward();
  particle->gameObject().SetActive(true);
  // With nothing to pay out, the burst is stopped and no amount is submitted.
  if (amount < 1) {
    particle->Stop();
    return;
  }
  if (auto* stats = ScreenLinks::amountSubmitter.get()) stats->SubmitAmount(amount, true);
  particle->Stop();
  // The zero-based question id sets the length: id 9 gives about 3 seconds, id 0 gives none.
  particle->setDuration(static_cast<float>(game->level().currentQuestionId()) * PARTICLE_SECONDS_PER_RUNG);
  particle->gameObject().SetActive(true);
  particle->Play();
}

void PopupEndGame::OnClickContinue() { engine::Log::log("OnClickContinue"); }

}  // namespace Velquiz
