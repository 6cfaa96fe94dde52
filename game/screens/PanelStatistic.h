#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TextGraphic;
}

namespace Velquiz {

// The player's lifetime figures, read afresh each time the panel is shown.
class PanelStatistic final : public engine::Component {
 public:
  void UpdateTexts();
  // The close button (and Escape).
  void OnClickClose();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Ref<engine::TextGraphic> _totalAnswers;
  engine::Ref<engine::TextGraphic> _correctAnswers;
  engine::Ref<engine::TextGraphic> _wrongAnswer;
  engine::Ref<engine::TextGraphic> _percentAnswers;
  engine::Ref<engine::TextGraphic> _games;
  engine::Ref<engine::TextGraphic> _gamesWon;
  engine::Ref<engine::TextGraphic> _earnedMoney;
};

}  // namespace Velquiz
