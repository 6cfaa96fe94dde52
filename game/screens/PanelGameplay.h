#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class HorizontalOrVerticalLayoutGroup;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

struct QuestionItem;

// The question screen's frame: the question, the rung counter, the prize of the rung being
// played, and the layout that places the answer buttons once per change and then lets them
// move freely (the 50:50 slides two of them away).
class PanelGameplay final : public engine::Component {
 public:
  void UpdateTexts(const QuestionItem& question);
  // Arranges the answer buttons now and leaves them free from the next frame on.
  void AlignAnswers();

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void AlignAnswersNextFrame();
  bool AnswersSlidAway() const;

  engine::Ref<engine::TextGraphic> _questionText;
  engine::Ref<engine::TextGraphic> _currentLevel;
  engine::Ref<engine::TextGraphic> _earnedMoney;
  engine::Ref<engine::TextGraphic> _progressLevelButtonText;
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> _layout;
  engine::ConnectionBag subscriptions_;
};

}  // namespace Velquiz
