/*
 * Takes an answer button from its setup through the touch to the verdict. The buttons coordinate
 * through two class-wide events, joined in Awake and left in OnDestroy: the first locks them on a
 * touch, the second, raised after a delay, makes each one pick its look from its own parameter and
 * click flag. Initialize has to run before a touch, because the verdict is read from the stored
 * parameter. Hide deactivates the object, while Dispose destroys it.
 */
#include "game/screens/AnswerItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GameplayController.h"
#include "game/foundation/Coroutines.h"
#include "game/foundation/Extensions.h"

ENGINE_REGISTER_COMPONENT(Velquiz::AnswerItem, "AnswerItem")

namespace Velquiz {

void AnswerItem::Reflect(engine::FieldVisitor& fields) {
  fields("_choosed", _choosed);
  fields("_letter", _letter);
  fields("_answerText", _answerText);
  fields("_wrong", _wrong);
  fields("_correct", _correct);
  fields("_chosing", _chosing);
  fields("_mark", _mark);
  fields("_markChosing", _markChosing);
  fields("_markCorrect", _markCorrect);
  fields("_markWrong", _markWrong);
  fields("_letterColorChoosed", _letterColorChoosed);
}

void AnswerItem::Awake() {
  _button = gameObject().GetComponent<engine::Button>();
  _animator = gameObject().GetComponent<engine::Animator>();
  // The token stays 0 without a button, which OnDestroy reads as nothing to unsubscribe.
  if (auto* button = _button.get()) clickToken_ = button->onClick.subscribe(weakly(&AnswerItem::OnAnswerItemClick));
  chooseConnection_ = engine::connect(_onChooseAnswer, weakly(&AnswerItem::OnChooseAnswer));
  showConnection_ = engine::connect(_onShowAnswer, weakly(&AnswerItem::ShowCorrectAnswer_));
}

void AnswerItem::OnDestroy() {
  // The button goes with this object; it may already be gone.
  if (auto* button = _button.get(); button && clickToken_ != 0) button->onClick.unsubscribe(clickToken_);
  clickToken_ = 0;
  chooseConnection_.reset();
  showConnection_.reset();
  slideFinished_.reset();
}

engine::Button* AnswerItem::button() const { return _button.get(); }

void AnswerItem::Initialize(const AnswerParameter& param) {
  _answerParameter = param;
  if (auto* letter = _letter.get()) letter->setText(param.letter + ":");
  if (auto* text = _answerText.get()) text->setText(param.questionText);
}

void AnswerItem::Hide(int side) {
  // Out of reach from the start of the slide; off the screen at its end, however wide the
  // screen is (a landscape canvas is wider than the slide).
  if (auto* button = _button.get()) button->setInteractable(false);
  auto* animator = _animator.get();
  if (!animator) {
    gameObject().SetActive(false);
    return;
  }
  // Enabling is also the mark IsSlidAway looks for, so turning the animator on elsewhere would
  // make a button count as slid away.
  animator->setEnabled(true);
  slideFinished_ = engine::connect(animator->onAnimationFinished, [self = selfRef<AnswerItem>()](const std::string&) {
    if (auto* item = self.get()) item->gameObject().SetActive(false);
  });
  animator->Play(side > 0 ? "MoveRightAnswerItem" : "MoveLeftAnswerItem");
}

void AnswerItem::Dispose() {
  // Set before Destroy, so that code still holding the button this frame can skip it.
  disposed_ = true;
  gameObject().world().Destroy(gameObject());
}

void AnswerItem::OnAnswerItemClick() {
  // Locks the live buttons, this one included, before the delay starts, so a second touch cannot
  // queue a second verdict.
  Extensions::SafeInvoke(_onChooseAnswer);
  _isClicked = true;
  ShowChoosed(_chosing, _markChosing);
  // The verdict is about this touch, whatever happens to the button meanwhile.
  const bool isCorrect = _answerParameter.isCorrect;
  Coroutines::ActionDelayed([isCorrect] { Judge(isCorrect); }, GameplayController::DELAY_ANSWERED);
}

void AnswerItem::Judge(bool isCorrect) {
  // Listeners judge the answer first; the buttons reveal it afterwards.
  Extensions::SafeInvoke(OnAnswerItemClicked, isCorrect);
  Extensions::SafeInvoke(_onShowAnswer);
}

void AnswerItem::OnChooseAnswer() {
  if (auto* button = _button.get()) button->setInteractable(false);
}

void AnswerItem::ShowCorrectAnswer_() {
  // If B is touched and A is right, A turns to the correct look, B to the wrong one, and C and D
  // stay unchanged. If the touched button is right, only it changes.
  if (_answerParameter.isCorrect) {
    ShowChoosed(_correct, _markCorrect);
  } else if (_isClicked) {
    ShowChoosed(_wrong, _markWrong);
  }
}

// Each widget is checked separately, so a missing one drops only its own part of the highlight.
void AnswerItem::ShowChoosed(engine::Color color, const std::string& mark) {
  if (auto* image = _choosed.get()) {
    image->setColor(color);
    image->gameObject().SetActive(true);
  }
  if (auto* letter = _letter.get()) letter->setColor(_letterColorChoosed);
  if (auto* text = _mark.get()) {
    text->setText(mark);
    text->gameObject().SetActive(true);
  }
}

}  // namespace Velquiz
