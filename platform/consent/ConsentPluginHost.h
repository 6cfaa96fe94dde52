#pragma once

#include <string>

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace platform::consent {

class ConsentDialog;

// The consent plugin's presence in the scene: the canvas its dialog is drawn on (above
// everything of the game, as a system dialog is) and the host of its delayed answers.
class ConsentPluginHost : public engine::Component {
 public:
  static constexpr int SORTING_ORDER = 32767;

  // Made on first use in the current world; kept across scene loads.
  static ConsentPluginHost& Create();

  // Sends both answers to `objectName` after `seconds` of real time (the next frame for 0).
  void AnswerAfter(std::string objectName, bool ads, bool analytics, double seconds);
  // Shows the dialog (once: a second question while it is open only retargets the answer).
  ConsentDialog* ShowDialog(std::string objectName);
  ConsentDialog* dialog() const { return dialog_.get(); }

  static void Deliver(const std::string& objectName, bool ads, bool analytics);

 private:
  static engine::Routine AnswerRoutine(std::string objectName, bool ads, bool analytics, double seconds);

  engine::Ref<ConsentDialog> dialog_;
  std::string dialogTarget_;
};

}  // namespace platform::consent
