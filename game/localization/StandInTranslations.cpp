#include "game/localization/LocalizationController.h"
#include "platform/texts/StandInTexts.h"

namespace NimbLocalization {
namespace {

// The stand-ins' own dialogs (consent, simulated ads) come up on the first run before any
// screen of ours: they take their texts from the same table, in the player's language.
const bool registered = [] {
  platform::texts::StandInTexts::setLookup(
      [](std::string_view key) { return LocalizationController::GetLocalizedString(key); });
  return true;
}();

}  // namespace
}  // namespace NimbLocalization
