#pragma once

#include "engine/render/Rect.h"
#include "engine/render/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Velquiz {

// While the ladder stays open over the end-of-game popup (after the last rung), the two cards
// share the screen instead of covering each other: side by side when the screen is wide
// enough, else the ladder shrunk at the top and the end card below it. The ladder's backdrop
// steps aside meanwhile, so that the end card is neither dimmed nor covered. Follows a live
// resize; both cards get their own places back when either closes.
class LadderBesideEnd final : public engine::Component {
 public:
  static constexpr float MARGIN = 16.0f;
  // Kept free at the bottom edge, where the ad banner sits.
  static constexpr float BOTTOM_INSET = 64.0f;

  // Where each card goes on a screen (canvas units) this big.
  struct Placement {
    engine::Vector2 ladderCenter;  // from the screen's centre
    float ladderScale = 1.0f;
    engine::Vector2 endCenter;
    float endScale = 1.0f;
  };
  static Placement Arrange(engine::Vector2 screen, engine::Vector2 ladder, engine::Vector2 end);

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Saved {
    engine::Vector2 anchorMin, anchorMax, pivot, position;
  };
  static Saved save(const engine::RectTransform& rect);
  static void restore(engine::RectTransform& rect, const Saved& saved);
  void putBack();

  engine::Ref<engine::RectTransform> _ladderCard;
  engine::Ref<engine::RectTransform> _endCard;
  engine::Ref<engine::GameObject> _ladderBackdrop;
  Saved ladderSaved_{}, endSaved_{};
  bool saved_ = false;
  bool arranged_ = false;
};

}  // namespace Velquiz
