#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

// One rung of the money ladder: its number and prize, the safe-sum look on every fifth rung,
// and the marker of the rung being played (or of the next one during the pause after a
// correct answer).
class LevelItem final : public engine::Component {
 public:
  void InitLevelItem(std::int32_t level, std::int32_t cost);
  void UpdateVisualState();

  std::int32_t level() const { return _level; }
  // The number of the rung being played, or of the next rung while the game waits for it.
  int questionId() const;
  bool isCurrent() const { return _level == questionId(); }
  bool isSafe() const { return _level % 5 == 0; }
  // A won game: its top rung is the one reached (the rung being played is past the ladder).
  bool isReached() const;
  // Answered correctly in this game.
  bool isPassed() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void SetTextColor();

  engine::Ref<engine::TextGraphic> _levelIndexText;
  engine::Ref<engine::TextGraphic> _levelCostText;
  engine::Ref<engine::GameObject> _currentItem;
  engine::Ref<engine::Image> _imageCurrentItem;
  engine::Color _color{1.0f, 0.78f, 0.2f, 1.0f};
  std::string _bgWhite;
  std::string _bgOrange;
  // A shape beside the colour for the safe sums (optional).
  engine::Ref<engine::GameObject> _safeMark;
  engine::Ref<engine::GameObject> _passedMark;

  std::int32_t _level = 0;
  bool started_ = false;
};

}  // namespace Velquiz
