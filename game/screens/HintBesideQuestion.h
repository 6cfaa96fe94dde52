#pragma once

#include "engine/render/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace Velquiz {

// While a hint display (the audience poll, the expert) is open, the question stays readable:
// on a screen wide enough the display stands beside the question card, the question and the
// answers moved aside to make room; else it goes between the question card and the answers,
// the card shortened as far as needed to keep everything between the top bar and the hint row.
// Follows a live resize; the three get their own places back when the display closes.
class HintBesideQuestion final : public engine::Component {
 public:
  static constexpr float GAP = 10.0f;
  // Kept at the top edge for the top bar, and at the bottom for the hint row, "Take the money"
  // and the banner's strip.
  static constexpr float TOP_RESERVED = 118.0f;
  static constexpr float BOTTOM_RESERVED = 236.0f;
  // The question card is never shortened below this (three lines of the question at its
  // smallest size).
  static constexpr float MIN_CARD_HEIGHT = 100.0f;

  // The parts as they stand in the scene: tops (pivot at the top centre) from the screen's
  // centre, and sizes, in canvas units.
  struct Parts {
    engine::Vector2 cardTop, card;
    engine::Vector2 display;
    engine::Vector2 answersTop, answers;
  };
  struct Placement {
    engine::Vector2 cardTop;
    float cardHeight = 0;
    engine::Vector2 displayTop;
    engine::Vector2 answersTop;
  };
  static Placement Arrange(engine::Vector2 screen, const Parts& parts);

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void putBack();

  engine::Ref<engine::RectTransform> _questionCard;
  engine::Ref<engine::RectTransform> _hintDisplays;
  engine::Ref<engine::RectTransform> _answers;
  Parts saved_{};
  engine::Vector2 displaySaved_{};
  bool saved_ok_ = false;
  bool arranged_ = false;
};

}  // namespace Velquiz
