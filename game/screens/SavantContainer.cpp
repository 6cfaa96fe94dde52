/*
 * Shows the letter of the correct answer next to a randomly picked phrase. Show fills both texts
 * at once but delays activation, while the hint subscription made in Start hides the object on any
 * hint used. That order lets the expert's own hint close it first and open it afterwards.
 */
#include "game/screens/SavantContainer.h"

#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/Hint.h"
#include "game/foundation/Coroutines.h"
#include "game/localization/LocalizationController.h"
#include "game/screens/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Velquiz::SavantContainer, "SavantContainer")

namespace Velquiz {

void SavantContainer::Reflect(engine::FieldVisitor& fields) {
  fields("_letter", _letter);
  fields("_phrase", _phrase);
}

void SavantContainer::Start() {
  // Every hint closes the expert, its own too: the controller's show, made earlier in the
  // same raise, only takes effect on the next frame.
  useHint_ = engine::connect(Hint::OnUseHint, [self = selfRef<SavantContainer>()](HintType) {
    if (auto* savant = self.get()) savant->Hide();
  });
}

void SavantContainer::OnDestroy() { useHint_.reset(); }

void SavantContainer::Show() {
  std::string letter;
  // Without a correct answer among the items the letter stays empty. With several, the last one
  // wins.
  for (const HintAnswer& answer : HintLinks::GetAnswerItems())
    if (answer.isCorrect) letter = answer.letter;
  if (auto* text = _letter.get()) text->setText(letter);

  // Phrases are looked up at the first Show and kept, so a later language change does not alter
  // them.
  if (!phrasesBuilt_) {
    for (const char* key : PHRASE_KEYS)
      _phrases.push_back(NimbLocalization::LocalizationController::GetLocalizedString(key));
    phrasesBuilt_ = true;
  }
  std::string phrase;
  if (!_phrases.empty())
    phrase = _phrases[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(_phrases.size())))];
  if (auto* text = _phrase.get()) text->setText(FormatText("{0}:", {phrase}));

  // The object may be destroyed during the delay, so the callback goes through a weak reference.
  Coroutines::ActionDelayed([self = selfRef<SavantContainer>()] {
    if (auto* savant = self.get()) savant->gameObject().SetActive(true);
  });
}

void SavantContainer::Hide() { gameObject().SetActive(false); }

}  // namespace Velquiz
