#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/HintType.h"

namespace Velquiz {

// A hint display over the question screen (the audience poll, the expert), as the hint
// controller drives it. The display component implements this next to engine::Component, so
// the controller finds it on the object set in the scene, or in the scene itself.
class IHintDisplay {
 public:
  virtual ~IHintDisplay() = default;
  // The hint whose display this is.
  virtual HintType displayedHint() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// An answer button of the question screen as the hints see it.
struct HintAnswer {
  bool isCorrect = false;
  std::string letter;
  // Slides the button away: to the left for side 0, to the right for side > 0.
  std::function<void(int side)> Hide;
};

// The screens register the answer buttons here (the hints sit below the screens).
struct HintLinks {
  using AnswersProvider = std::function<std::vector<HintAnswer>()>;

  static AnswersProvider& answerItems() {
    static AnswersProvider provider;
    return provider;
  }
  // The answer buttons in display order; none while the screens are not there.
  static std::vector<HintAnswer> GetAnswerItems() {
    const AnswersProvider& provider = answerItems();
    return provider ? provider() : std::vector<HintAnswer>{};
  }
};

}  // namespace Velquiz
