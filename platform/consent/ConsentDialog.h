#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace platform::consent {

// The consent plugin's own dialog: two questions, one after the other (personalised ads,
// then analytics), each answered with Yes or No. It reports once, after the second answer,
// and leaves the screen. Built from the template "prefabs/consent/ConsentDialog"
// (Window/Title, Window/Question, Window/Step, Window/Buttons/Yes, Window/Buttons/No).
class ConsentDialog : public engine::Component {
 public:
  static constexpr const char* PREFAB = "prefabs/consent/ConsentDialog";

  void setOnAnswered(std::function<void(bool ads, bool analytics)> onAnswered) { onAnswered_ = std::move(onAnswered); }
  // Which question is on screen: 0 ads, 1 analytics, 2 answered.
  int step() const { return step_; }
  void Answer(bool yes);

 protected:
  void Awake() override;

 private:
  void show();

  std::function<void(bool, bool)> onAnswered_;
  engine::ConnectionBag connections_;
  int step_ = 0;
  bool ads_ = false;
};

}  // namespace platform::consent
