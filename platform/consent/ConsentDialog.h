#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace platform::consent {

// The consent plugin's own dialog: two questions, one after the other (personalised ads,
// then analytics), each answered with Yes or No. It reports once, after the second answer,
// and leaves the screen. Built from the template "prefabs/consent/ConsentDialog"
// (Window/Title, Window/Question, Window/Step, Window/Buttons/Yes, Window/Buttons/No), its
// texts in the player's language. Keys: Tab moves the focus between No and Yes (No first: the
// focus suggests no answer), Enter takes the focused one, Esc answers No, which each question
// offers as the choice that keeps the game as it is (ads still show, just not personalised).
class ConsentDialog : public engine::Component {
 public:
  static constexpr const char* PREFAB = "prefabs/consent/ConsentDialog";

  void setOnAnswered(std::function<void(bool ads, bool analytics)> onAnswered) { onAnswered_ = std::move(onAnswered); }
  // Which question is on screen: 0 ads, 1 analytics, 2 answered.
  int step() const { return step_; }
  void Answer(bool yes);
  // The button Enter takes: true for Yes.
  bool focusedYes() const { return focusedYes_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void show();
  void showFocus();

  std::function<void(bool, bool)> onAnswered_;
  engine::ConnectionBag connections_;
  int step_ = 0;
  bool ads_ = false;
  bool focusedYes_ = false;
};

}  // namespace platform::consent
