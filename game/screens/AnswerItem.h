#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/links/GameplayLinks.h"
#include "game/screens/AnswerParameter.h"

namespace engine {
class Animator;
class Button;
class Image;
class TextGraphic;
}  // namespace engine

namespace Velquiz {

// One answer button of the question screen. A touch locks every answer button, and
// DELAY_ANSWERED later this button announces whether its answer is correct; then the correct
// answer (and a wrong choice) is shown to all. Besides its colour, each state carries a mark,
// so that it reads without telling colours apart.
class AnswerItem final : public engine::Component {
 public:
  // Class-wide: raised with whether the chosen answer is correct. The gameplay controller
  // judges the game from it.
  static inline engine::Event<bool>& OnAnswerItemClicked = GameplayLinks::answerItemClicked();

  void Initialize(const AnswerParameter& param);
  // Slides the button off the screen (to the right for side > 0, else to the left) and takes
  // it away: no tap, click or key chooses it from then on.
  void Hide(int side);
  void Dispose();
  // The touch handler (the button's click).
  void OnAnswerItemClick();

  const AnswerParameter& answerParameter() const { return _answerParameter; }
  bool isClicked() const { return _isClicked; }
  // Disposed buttons wait for the end of the frame to go away; they no longer count.
  bool isDisposed() const { return disposed_; }
  engine::Button* button() const;

  void Reflect(engine::FieldVisitor& fields) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnChooseAnswer();
  void ShowCorrectAnswer_();
  void ShowChoosed(engine::Color color, const std::string& mark);
  static void Judge(bool isCorrect);

  // Class-wide, private: every live button locks on a touch and shows the verdict.
  static inline engine::Event<> _onChooseAnswer;
  static inline engine::Event<> _onShowAnswer;

  engine::Ref<engine::Image> _choosed;
  engine::Ref<engine::TextGraphic> _letter;
  engine::Ref<engine::TextGraphic> _answerText;
  engine::Color _wrong{0.78f, 0.16f, 0.16f, 1.0f};
  engine::Color _correct{0.12f, 0.56f, 0.24f, 1.0f};
  engine::Color _chosing{0.85f, 0.55f, 0.05f, 1.0f};
  // The shape beside the colour: a text widget over the highlight and its three symbols.
  engine::Ref<engine::TextGraphic> _mark;
  // The letter over a highlight, which its usual colour may not stand out on.
  engine::Color _letterColorChoosed = engine::Color::white();
  std::string _markChosing = "?";
  std::string _markCorrect = "✔";
  std::string _markWrong = "✘";

  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Animator> _animator;
  AnswerParameter _answerParameter;
  bool _isClicked = false;
  bool disposed_ = false;

  engine::SubscriptionToken clickToken_ = 0;
  engine::ScopedConnection chooseConnection_;
  engine::ScopedConnection showConnection_;
  engine::ScopedConnection slideFinished_;
};

}  // namespace Velquiz
