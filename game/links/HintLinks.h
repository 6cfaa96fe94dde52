#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Slot.h"

namespace Velquiz {

// An answer button of the question screen as the hints see it.
struct HintAnswer {
  bool isCorrect = false;
  std::string letter;
  // Slides the button away: to the left for side 0, to the right for side > 0.
  std::function<void(int side)> Hide;
};

// The question screen's answer buttons, offered to the hints (which sit below the screens).
class IHintAnswers {
 public:
  virtual ~IHintAnswers() = default;
  // The answer buttons in display order.
  virtual std::vector<HintAnswer> HintAnswers() = 0;
};

struct HintLinks {
  static inline constinit engine::Slot<IHintAnswers> answers;

  // The answer buttons in display order; none while the screens are not there.
  static std::vector<HintAnswer> GetAnswerItems() {
    IHintAnswers* screen = answers.get();
    return screen ? screen->HintAnswers() : std::vector<HintAnswer>{};
  }
};

}  // namespace Velquiz
