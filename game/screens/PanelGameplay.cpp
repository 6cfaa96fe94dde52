/*
 * Writes the question screen's texts and runs the answer layout in short passes. A new question, a
 * clicked answer or a used hint queues AlignAnswers, which switches the layout group on and queues
 * switching it off again. UpdateTexts is separate from this and reads the rung, prizes and
 * currency from GameplayController.
 */
#include "game/screens/PanelGameplay.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/core/Hint.h"
#include "game/core/Level.h"
#include "game/foundation/Coroutines.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/AnswerSlide.h"
#include "game/screens/TextFormat.h"

ENGINE_REGISTER_COMPONENT(Velquiz::PanelGameplay, "PanelGameplay")

namespace Velquiz {

void PanelGameplay::Reflect(engine::FieldVisitor& fields) {
  fields("_questionText", _questionText);
  fields("_currentLevel", _currentLevel);
  fields("_earnedMoney", _earnedMoney);
  fields("_progressLevelButtonText", _progressLevelButtonText);
  fields("_layout", _layout);
}

void PanelGameplay::Start() {
  // The handlers hold a handle instead of this and look the panel up at each event, so an event
  // that finds no panel does nothing.
  auto self = selfRef<PanelGameplay>();
  subscriptions_.add(Level::onQuestionChanged, [self](const QuestionItem&) {
    if (auto* panel = self.get()) panel->AlignAnswersNextFrame();
  });
  subscriptions_.add(AnswerItem::OnAnswerItemClicked, [self](bool) {
    if (auto* panel = self.get()) panel->AlignAnswersNextFrame();
  });
  subscriptions_.add(Hint::OnUseHint, [self](HintType) {
    if (auto* panel = self.get()) panel->AlignAnswersNextFrame();
  });
}

void PanelGameplay::OnDestroy() { subscriptions_.clear(); }

// The delay lets the event's other handlers run first, so that AnswersSlidAway sees what they did
// to the buttons.
void PanelGameplay::AlignAnswersNextFrame() { Coroutines::ActionDelayed(weakly(&PanelGameplay::AlignAnswers)); }

// Whether the 50:50 slid answer buttons of this question away: a layout pass would bring them
// back, and the others stand where the layout placed them when the question was shown.
bool PanelGameplay::AnswersSlidAway() const {
  auto* layout = _layout.get();
  if (!layout) return false;
  // Disposed items are passed over, so a button left from an earlier question cannot hold back the
  // layout of the new one.
  for (const auto& child : layout->gameObject().children())
    if (auto item = child->GetComponent<AnswerItem>(); item && !item->isDisposed() && IsSlidAway(*item)) return true;
  return false;
}

void PanelGameplay::AlignAnswers() {
  auto* layout = _layout.get();
  if (!layout || AnswersSlidAway()) return;
  layout->setEnabled(true);
  // Captures the layout's handle and not the panel, as switching the group off needs nothing else.
  Coroutines::ActionDelayed([group = _layout] {
    if (auto* l = group.get()) l->setEnabled(false);
  });
}

void PanelGameplay::UpdateTexts(const QuestionItem& question) {
  auto* game = GameplayController::instance();
  if (!game) return;
  Level& level = game->level();
  const std::string currency = game->currencySymbol();
  if (auto* text = _questionText.get()) text->setText(question.Question);
  if (auto* text = _currentLevel.get())
    text->setText(
        FormatText("{0}/{1}", {std::to_string(level.currentQuestionId() + 1), std::to_string(level.QuestionsCount())}));
  if (auto* text = _earnedMoney.get()) {
    const auto& costs = game->LevelParameter().levelsCosts;
    // The question id counts from zero: id 4 of 15 shows "5/15" and takes its prize from costs[4].
    // An id outside the list leaves the currency sign alone, without a number.
    const auto index = static_cast<std::size_t>(level.currentQuestionId());
    text->setText(
        FormatText("{0}{1}", {currency, index < costs.size() ? std::to_string(costs[index]) : std::string()}));
  }
  if (auto* text = _progressLevelButtonText.get()) text->setText(currency);
}

}  // namespace Velquiz
