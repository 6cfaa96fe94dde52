// Lets the hints reach the answer buttons of the question screen.

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "game/core/HintLinks.h"
#include "game/screens/AnswerItem.h"
#include "game/screens/UiController.h"

namespace Velquiz {
namespace {

std::vector<HintAnswer> answerItems() {
  std::vector<HintAnswer> answers;
  // Looked up, not made: a world without screens has no answer buttons.
  auto ui = engine::World::current().FindObjectOfType<UiController>();
  if (!ui) return answers;
  for (AnswerItem* item : ui->GetAnswerItems()) {
    const auto& parameter = item->answerParameter();
    answers.push_back({parameter.isCorrect, parameter.letter, [button = item->selfRef<AnswerItem>()](int side) {
                         if (auto* answer = button.get()) answer->Hide(side);
                       }});
  }
  return answers;
}

const bool registered = [] {
  HintLinks::answerItems() = answerItems;
  return true;
}();

}  // namespace
}  // namespace Velquiz
