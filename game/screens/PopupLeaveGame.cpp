/*
 * Asks the player to confirm leaving and turns the two answers into actions. Awake binds the
 * button messages by name, and OnEnable rewrites both texts from the money earned on the level, so
 * they are current at every opening. Leaving is passed on to UiController, which asks the game for
 * the money.
 */
#include "game/screens/PopupLeaveGame.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/localization/LocalizationController.h"
#include "game/screens/TextFormat.h"
#include "game/screens/UiController.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PopupLeaveGame, "PopupLeaveGame")

namespace Velquiz {

using NimbLocalization::LocalizationController;

void PopupLeaveGame::Reflect(engine::FieldVisitor& fields) {
  fields("_text", _text);
  fields("_textButtonLeave", _textButtonLeave);
}

void PopupLeaveGame::Awake() {
  setMessageHandler("OnClickLeave", [this](std::string_view) { OnClickLeave(); });
  setMessageHandler("OnClickClose", [this](std::string_view) { OnClickClose(); });
}

void PopupLeaveGame::OnEnable() { UpdateTexts(); }

void PopupLeaveGame::UpdateTexts() {
  auto* game = GameplayController::instance();
  // Without a game both texts keep what they showed before.
  if (!game) return;
  const int earned = game->earnedMoneyOnLevel();
  std::string text;
  std::string button;
  if (earned <= 0) {
    text = WithLineBreaks(LocalizationController::GetLocalizedString("leavegame_header_zero"));
    button = LocalizationController::GetLocalizedString("button_yes");
  } else {
    // Line breaks are converted in the template before the values go in. With "$" and 500, "Take
    // {0}{1}" becomes "Take $500".
    text = FormatText(WithLineBreaks(LocalizationController::GetLocalizedString("leavegame_header_take")),
                      {game->currencySymbol(), std::to_string(earned)});
    button = LocalizationController::GetLocalizedString("button_take");
  }
  if (auto* widget = _text.get()) widget->setText(std::move(text));
  if (auto* widget = _textButtonLeave.get()) widget->setText(std::move(button));
}

void PopupLeaveGame::OnClickLeave() {
  // The popup hides itself because ReloadUI closes it only for MENU and GAME, not for the two end
  // states.
  gameObject().SetActive(false);
  if (auto* ui = UiController::instance()) ui->OnClickTakeMoney();
}

void PopupLeaveGame::OnClickClose() { gameObject().SetActive(false); }

}  // namespace Velquiz
