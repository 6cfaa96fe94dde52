/*
 * Fills and shows the audience poll. Show() takes the answers from HintLinks, splits 100 into
 * shares, makes one bar per answer as a child of this object and activates the poll afterwards.
 * Hide() finds the bars again among the children, disposes them and deactivates the object, so no
 * separate list of bars has to be kept in step.
 */
#include "game/screens/AudienceContainer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Hint.h"
#include "game/foundation/Coroutines.h"
#include "game/screens/SliderItem.h"

ENGINE_REGISTER_COMPONENT(Velquiz::AudienceContainer, "AudienceContainer")

namespace Velquiz {
namespace {

// A draw in [low, high); `low` when the range is empty (never with four answers).
std::int32_t draw(std::int32_t low, std::int32_t high) { return high > low ? engine::Random::range(low, high) : low; }

}  // namespace

void AudienceContainer::Reflect(engine::FieldVisitor& fields) { fields("_sliderPrefab", _sliderPrefab); }

void AudienceContainer::Start() {
  // The connection lasts until OnDestroy, so it stays in place while the poll is hidden; Hide()
  // then finds no bars and changes nothing.
  useHint_ = engine::connect(Hint::OnUseHint, [self = selfRef<AudienceContainer>()](HintType type) {
    // Its own hint is opened by the hint controller.
    if (auto* poll = self.get(); poll && type != HintType::Audience) poll->Hide();
  });
}

void AudienceContainer::OnDestroy() { useHint_.reset(); }

std::vector<std::int32_t> AudienceContainer::GenerateSliderPercents_(int count) {
  std::vector<std::int32_t> percents;
  std::int32_t remaining = 100;
  for (int i = 0; i < count; ++i) {
    // The first draw is from 50 to 89, as the upper bound is excluded. Each later one stays below
    // an even split of the rest, which leaves something for the answers after it. For four
    // answers: 60 leaves 40, a draw from 1 to 12 gives 10, then one from 1 to 14 gives 12.
    const std::int32_t share = i == 0 ? draw(remaining / 2, remaining - 10) : draw(1, remaining / (count - i));
    // The last answer ignores its draw and takes the whole rest, 18 in that example, so the sum is
    // exactly 100.
    percents.push_back(i == count - 1 ? remaining : share);
    remaining -= share;
  }
  return percents;
}

std::vector<SliderItem*> AudienceContainer::bars() const {
  std::vector<SliderItem*> items;
  // Skips bars that are disposed but still listed as children, so a poll reopened at once does not
  // count the old ones.
  for (const auto& child : gameObject().children())
    if (auto bar = child->GetComponent<SliderItem>(); bar && !bar->isDisposed()) items.push_back(bar.get());
  return items;
}

void AudienceContainer::GenerateAudienceHelp(const std::vector<HintAnswer>& answers) {
  SliderItem* prefab = _sliderPrefab.get();
  if (!prefab) {
    engine::Log::error("AudienceContainer on '" + gameObject().path() + "' has no bar template");
    return;
  }
  auto percents = GenerateSliderPercents_(static_cast<int>(answers.size()));
  for (const HintAnswer& answer : answers) {
    auto object = gameObject().world().Instantiate(prefab->gameObject(), &gameObject());
    auto bar = object ? object->GetComponent<SliderItem>() : engine::Ref<SliderItem>{};
    if (!bar) continue;
    object->setName("Bar" + answer.letter);
    // The correct answer takes the first share; the wrong ones the others, in display order.
    if (answer.isCorrect) {
      bar->InitSliderItem(percents.empty() ? 0 : percents[0], answer.letter);
    } else {
      bar->InitSliderItem(percents.size() > 1 ? percents[1] : 0, answer.letter);
      // Moves the next wrong share into slot 1. From 60, 10, 12, 18 the wrong answers get 10, 12
      // and 18 in turn, while slot 0 stays untouched for the correct one wherever it stands.
      if (percents.size() > 2) percents.erase(percents.begin() + 1);
    }
  }
}

void AudienceContainer::Show() {
  GenerateAudienceHelp(HintLinks::GetAnswerItems());
  Coroutines::ActionDelayed([self = selfRef<AudienceContainer>()] {
    if (auto* poll = self.get()) poll->gameObject().SetActive(true);
  });
}

void AudienceContainer::Hide() {
  // The bars are gathered before the first is disposed, so the loop does not depend on the child
  // list staying unchanged.
  const auto items = bars();
  if (!items.empty()) engine::Log::log("finds " + std::to_string(items.size()) + " sliders");
  for (SliderItem* bar : items) bar->Dispose();
  gameObject().SetActive(false);
}

}  // namespace Velquiz
