/*
 * While the end card is active, lays it out together with the ladder card inside this component's
 * own rectangle, and puts both back afterwards. Start records where the two cards belong,
 * LateUpdate passes the current sizes to Arrange and writes the centres and scales it returns, and
 * putBack undoes that when the end card goes inactive or this component is disabled. Nothing is
 * arranged until Start has found both cards.
 */
#include "game/screens/LadderBesideEnd.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(Velquiz::LadderBesideEnd, "LadderBesideEnd")

namespace Velquiz {

using engine::Vector2;

void LadderBesideEnd::Reflect(engine::FieldVisitor& fields) {
  fields("_ladderCard", _ladderCard);
  fields("_endCard", _endCard);
  fields("_ladderBackdrop", _ladderBackdrop);
}

LadderBesideEnd::Placement LadderBesideEnd::Arrange(Vector2 screen, Vector2 ladder, Vector2 end) {
  Placement out;
  // Laid out in the screen above the banner's strip, then moved back to the screen's centre.
  const float lift = BOTTOM_INSET / 2;
  screen.y -= BOTTOM_INSET;
  // Both cards at full width need a margin on each side and one between them. Cards 400 and 500
  // wide need 948, so a screen 1280 wide takes this branch: total is 916, the end card's centre
  // lands at x -208 and the ladder's at 258, leaving 16 between their edges.
  if (screen.x >= ladder.x + end.x + 3 * MARGIN) {
    // Side by side, the pair centred, the ladder on the right.
    out.ladderScale = std::clamp((screen.y - 2 * MARGIN) / ladder.y, 0.3f, 1.0f);
    const float ladderWidth = ladder.x * out.ladderScale;
    const float total = ladderWidth + MARGIN + end.x;
    out.endCenter = {-total / 2 + end.x / 2, lift};
    out.ladderCenter = {total / 2 - ladderWidth / 2, lift};
    return out;
  }
  // Stacked: the end card takes up to about a third of the height, the ladder as much of the
  // rest as it can (on a phone, just enough for its smallest texts to stay readable).
  out.endScale = std::clamp(screen.y * 0.36f / end.y, 0.7f, 1.0f);
  // On a 400 by 800 screen with a 360 by 300 end card and a 360 by 600 ladder, 736 of the height
  // is usable. The end card scales to about 0.88 and the ladder to about 0.71, which puts the
  // lower edge of the end card 80 above the screen's bottom: the inset plus one margin.
  const float endHeight = end.y * out.endScale;
  out.ladderScale = std::clamp((screen.y - endHeight - 3 * MARGIN) / ladder.y, 0.3f, 1.0f);
  const float ladderHeight = ladder.y * out.ladderScale;
  const float top = screen.y / 2 - MARGIN;
  out.ladderCenter = {0, top - ladderHeight / 2 + lift};
  out.endCenter = {0, top - ladderHeight - MARGIN - endHeight / 2 + lift};
  return out;
}

LadderBesideEnd::Saved LadderBesideEnd::save(const engine::RectTransform& rect) {
  return {rect.anchorMin(), rect.anchorMax(), rect.pivot(), rect.anchoredPosition()};
}

void LadderBesideEnd::restore(engine::RectTransform& rect, const Saved& saved) {
  rect.setAnchorMin(saved.anchorMin);
  rect.setAnchorMax(saved.anchorMax);
  rect.setPivot(saved.pivot);
  rect.setAnchoredPosition(saved.position);
}

void LadderBesideEnd::Start() {
  auto* ladder = _ladderCard.get();
  auto* end = _endCard.get();
  if (!ladder || !end) return;
  ladderSaved_ = save(*ladder);
  endSaved_ = save(*end);
  saved_ = true;
}

void LadderBesideEnd::LateUpdate() {
  auto* ladder = _ladderCard.get();
  auto* end = _endCard.get();
  if (!saved_ || !ladder || !end) return;
  if (!end->gameObject().activeInHierarchy()) {
    putBack();
    return;
  }
  auto* screen = gameObject().GetComponent<engine::RectTransform>().get();
  // A rectangle without width has no usable size to arrange in, so the cards stay as they are this
  // frame.
  if (!screen || screen->rect().width <= 0) return;
  const auto placement = Arrange({screen->rect().width, screen->rect().height}, ladder->sizeDelta(), end->sizeDelta());
  // Arrange gives centres as offsets from the middle, so anchors and pivots must be centred before
  // those positions are written.
  for (auto* rect : {ladder, end}) {
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setPivot({0.5f, 0.5f});
  }
  ladder->setAnchoredPosition(placement.ladderCenter);
  ladder->setLocalScale({placement.ladderScale, placement.ladderScale, 1});
  end->setAnchoredPosition(placement.endCenter);
  end->setLocalScale({placement.endScale, placement.endScale, 1});
  if (auto* backdrop = _ladderBackdrop.get()) backdrop->SetActive(false);
  arranged_ = true;
}

void LadderBesideEnd::OnDisable() { putBack(); }

void LadderBesideEnd::putBack() {
  // Also keeps the zeroed records from being written to the cards before Start has filled them,
  // and the backdrop from being switched on every frame.
  if (!arranged_) return;
  if (auto* ladder = _ladderCard.get()) {
    restore(*ladder, ladderSaved_);
    // The scale is not part of Saved, so it returns to 1 whatever it was before.
    ladder->setLocalScale({1, 1, 1});
  }
  if (auto* end = _endCard.get()) {
    restore(*end, endSaved_);
    end->setLocalScale({1, 1, 1});
  }
  if (auto* backdrop = _ladderBackdrop.get()) backdrop->SetActive(true);
  arranged_ = false;
}

}  // namespace Velquiz
