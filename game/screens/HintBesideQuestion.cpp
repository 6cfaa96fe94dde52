/*
 * Rearranges the question card, the hint display and the answers while the display is active.
 * Start records the scene's layout once, LateUpdate feeds that record and the current screen size
 * to Arrange and applies the result, and putBack restores the record when the display closes or
 * this component is disabled.
 */
#include "game/screens/HintBesideQuestion.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Velquiz::HintBesideQuestion, "HintBesideQuestion")

namespace Velquiz {

using engine::Vector2;

void HintBesideQuestion::Reflect(engine::FieldVisitor& fields) {
  fields("_questionCard", _questionCard);
  fields("_hintDisplays", _hintDisplays);
  fields("_answers", _answers);
}

HintBesideQuestion::Placement HintBesideQuestion::Arrange(Vector2 screen, const Parts& parts) {
  Placement out;
  const float top = screen.y / 2 - TOP_RESERVED;
  const float bottom = -screen.y / 2 + BOTTOM_RESERVED;
  // The row takes card, gap and display; the other four gaps are side margins. With a card 600
  // wide and a display 300 wide, this needs 950. The shift is then 155, so a centred card spans
  // -455 to 145 and the display 155 to 455.
  if (screen.x >= parts.card.x + GAP + parts.display.x + 4 * GAP) {
    // Beside: the question and the answers move left by half the display's room, the display
    // stands right of the card with its top level with the card's.
    const float shift = (parts.display.x + GAP) / 2;
    out.cardTop = {parts.cardTop.x - shift, parts.cardTop.y};
    out.cardHeight = parts.card.y;
    out.answersTop = {parts.answersTop.x - shift, parts.answersTop.y};
    out.displayTop = {parts.cardTop.x - shift + parts.card.x / 2 + GAP + parts.display.x / 2, parts.cardTop.y};
    return out;
  }
  // Stacked: card, display, answers, as tall as the room allows, centred where the card and
  // the answers were and kept between the top bar and the hint row.
  const float fixed = parts.display.y + parts.answers.y + 2 * GAP;
  // The lower bound is capped at the card's own height because std::clamp needs its low limit not
  // above its high one.
  out.cardHeight = std::clamp(top - bottom - fixed, std::min(MIN_CARD_HEIGHT, parts.card.y), parts.card.y);
  const float total = out.cardHeight + fixed;
  // Halfway between the card's top and the answers' bottom edge.
  const float middle = (parts.cardTop.y + parts.answersTop.y - parts.answers.y) / 2;
  // The bottom limit is applied last: a group taller than the room keeps clear of the hint row and
  // runs over the top instead.
  const float groupTop = std::max(std::min(middle + total / 2, top), bottom + total);
  out.cardTop = {parts.cardTop.x, groupTop};
  out.displayTop = {parts.cardTop.x, groupTop - out.cardHeight - GAP};
  out.answersTop = {parts.answersTop.x, groupTop - out.cardHeight - GAP - parts.display.y - GAP};
  return out;
}

void HintBesideQuestion::Start() {
  auto* card = _questionCard.get();
  auto* displays = _hintDisplays.get();
  auto* answers = _answers.get();
  if (!card || !displays || !answers) return;
  saved_ = {card->anchoredPosition(), card->sizeDelta(), displays->sizeDelta(), answers->anchoredPosition(),
            answers->sizeDelta()};
  displaySaved_ = displays->anchoredPosition();
  // Stays false when a part is missing, which keeps LateUpdate from arranging anything.
  saved_ok_ = true;
}

void HintBesideQuestion::LateUpdate() {
  auto* card = _questionCard.get();
  auto* displays = _hintDisplays.get();
  auto* answers = _answers.get();
  if (!saved_ok_ || !card || !displays || !answers) return;
  if (!displays->gameObject().activeInHierarchy()) {
    putBack();
    return;
  }
  auto* screen = gameObject().GetComponent<engine::RectTransform>().get();
  if (!screen || screen->rect().width <= 0) return;
  // Computed from the saved layout, not the current one; otherwise the sideways shift would add up
  // frame after frame.
  const auto placement = Arrange({screen->rect().width, screen->rect().height}, saved_);
  card->setAnchoredPosition(placement.cardTop);
  card->setSizeDelta({saved_.card.x, placement.cardHeight});
  displays->setAnchoredPosition(placement.displayTop);
  answers->setAnchoredPosition(placement.answersTop);
  arranged_ = true;
}

// LateUpdate does not run while disabled, so the parts must be restored here.
void HintBesideQuestion::OnDisable() { putBack(); }

void HintBesideQuestion::putBack() {
  // Without an arrangement there is nothing to undo, and before Start the saved values are still
  // zeros.
  if (!arranged_) return;
  if (auto* card = _questionCard.get()) {
    card->setAnchoredPosition(saved_.cardTop);
    card->setSizeDelta(saved_.card);
  }
  if (auto* displays = _hintDisplays.get()) displays->setAnchoredPosition(displaySaved_);
  if (auto* answers = _answers.get()) answers->setAnchoredPosition(saved_.answersTop);
  arranged_ = false;
}

}  // namespace Velquiz
