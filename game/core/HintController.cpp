/*
 * Applies a used hint to the current question. Half hides two wrong answers, Another asks the
 * level for a replacement, and Savante and Audience bring up their display inside a common holder.
 * An answer click or a game reset puts holder and displays away. The accessors look the displays
 * up on first need, so callers go through them rather than read the references directly.
 */
#include "game/core/HintController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameplayController.h"
#include "game/core/Hint.h"
#include "game/core/Level.h"
#include "game/links/GameplayLinks.h"

ENGINE_REGISTER_COMPONENT(Velquiz::HintController, "HintController")

namespace Velquiz {
namespace {

// The first display of `type` in `go`'s tree (itself first, hidden objects included).
engine::Component* findDisplayIn(const engine::GameObject& go, HintType type) {
  // An object's own components come before its children, depth first. Components already marked
  // destroyed are passed over, since they can still be in the list.
  for (const auto& c : go.components())
    if (auto* display = dynamic_cast<IHintDisplay*>(c.get());
        display && !c->destroyed() && display->displayedHint() == type)
      return c.get();
  for (const auto& child : go.children())
    if (auto* found = findDisplayIn(*child, type)) return found;
  return nullptr;
}

IHintDisplay* asDisplay(const engine::Ref<engine::Component>& component) {
  // Gives null both for an empty reference and for a component that is not a display.
  return dynamic_cast<IHintDisplay*>(component.get());
}

}  // namespace

void HintController::Reflect(engine::FieldVisitor& fields) {
  fields("_hinsContainer", _hinsContainer);
  fields("_audienceContainer", _audienceContainer);
  fields("_savantContainer", _savantContainer);
}

void HintController::AwakeSingleton() {
  auto self = selfRef<HintController>();
  subscriptions_.add(Hint::OnUseHint, weakly(&HintController::OnUseHint));
  subscriptions_.add(GameplayLinks::answerItemClicked(), [self](bool) {
    if (auto* hints = self.get()) hints->HideHints();
  });
}

void HintController::Start() {
  if (auto* game = GameplayController::instance())
    gameReset_ = engine::connect(game->onGameReset, weakly(&HintController::HideHints));
}

void HintController::OnDestroy() {
  // Hint::OnUseHint is shared by the whole class and can outlive this controller.
  subscriptions_.clear();
  gameReset_.reset();
  SingletonMono<HintController>::OnDestroy();
}

void HintController::FindDisplays() {
  const auto find = [this](const engine::Ref<engine::GameObject>& set, HintType type,
                           engine::Ref<engine::Component>& out) {
    // A display found earlier is kept while its reference still resolves; otherwise the search
    // runs again on the next call.
    if (asDisplay(out)) return;
    engine::Component* found = nullptr;
    // A container set in the scene limits the search to its own tree; the world is not searched
    // when that tree has no match.
    if (engine::GameObject* object = set.get()) {
      found = findDisplayIn(*object, type);
      if (!found)
        engine::Log::error("HintController: '" + object->path() + "' carries no " + std::string(ToString(type)) +
                           " display");
    } else {
      // With no container, the roots are tried in order and the first match wins.
      for (const auto& root : gameObject().world().roots())
        if ((found = findDisplayIn(*root, type))) break;
    }
    if (found) out = found->selfRef<engine::Component>();
  };
  find(_audienceContainer, HintType::Audience, audience_);
  find(_savantContainer, HintType::Savante, savant_);
  // Unless the scene says otherwise, the displays' holder is the audience display's parent.
  if (!_hinsContainer)
    if (auto* display = audience_.get(); display && display->gameObject().parent())
      _hinsContainer = display->gameObject().parent()->ref();
}

IHintDisplay* HintController::audienceContainer() {
  FindDisplays();
  return asDisplay(audience_);
}

IHintDisplay* HintController::savantContainer() {
  FindDisplays();
  return asDisplay(savant_);
}

engine::GameObject* HintController::hinsContainer() {
  FindDisplays();
  return _hinsContainer.get();
}

void HintController::HideHints() {
  if (auto* container = hinsContainer()) container->SetActive(false);
  // The displays are hidden one by one as well as through the holder, because ShowDisplay switches
  // the holder on again for either of them.
  if (auto* audience = audienceContainer()) audience->Hide();
  if (auto* savant = savantContainer()) savant->Hide();
}

void HintController::OnUseHint(HintType type) {
  switch (type) {
    case HintType::Half:
      HideHints();
      HideTwoWrongAnswers();
      break;
    // Neither display case calls HideHints, so bringing up one does not put the other away here.
    case HintType::Savante: ShowDisplay(savantContainer()); break;
    case HintType::Audience: ShowDisplay(audienceContainer()); break;
    case HintType::Another:
      // What the displays show belongs to the question being replaced, so they go first.
      HideHints();
      SwapQuestion();
      break;
  }
}

void HintController::HideTwoWrongAnswers() {
  // The first wrong answer in display order slides left, the second right; the rest stay.
  int side = 0;
  for (const HintAnswer& answer : HintLinks::GetAnswerItems()) {
    // For wrong, right, wrong, wrong, the first answer gets side 0, the third side 1, and the
    // fourth is skipped because side is then 2. With fewer than two wrong answers, fewer are
    // hidden.
    if (answer.isCorrect || side > 1) continue;
    // A wrong answer without a Hide function still uses up its side.
    if (answer.Hide) answer.Hide(side);
    ++side;
  }
}

void HintController::SwapQuestion() {
  auto* game = GameplayController::instance();
  if (!game) return;
  const QuestionItem* current = game->level().questionCurrent();
  if (!current) {
    engine::Log::error("HintController: the level has no current question to swap");
    return;
  }
  // Asks by the current question's RankId, as Revive does; money and game state are not touched
  // here.
  game->level().PickOneQuestion(current->RankId());
}

void HintController::ShowDisplay(IHintDisplay* display) {
  // The holder is switched on first, so the display is asked to show inside an active parent.
  if (auto* container = hinsContainer(); container && !container->activeSelf()) container->SetActive(true);
  if (display) display->Show();
}

}  // namespace Velquiz
