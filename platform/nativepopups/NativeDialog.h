#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace platform::nativepopups {

// The root of one open popup of the desktop package. It reports once: a button's press or
// its dismissal; the popup leaves the screen before the report runs.
class NativeDialog : public engine::Component {
 public:
  // A dismissible popup goes on Back (Escape) or a tap outside; the busy indicator does not.
  void setDismissible(bool value) { dismissible_ = value; }
  bool dismissible() const { return dismissible_; }
  void setOnDismiss(std::function<void()> onDismiss) { onDismiss_ = std::move(onDismiss); }
  // Index of the button in the order added.
  std::size_t addButton(std::function<void()> onPress);

  void Press(std::size_t button);
  void Dismiss();
  // Takes the popup off the screen without a report.
  void Close();
  bool closed() const { return closed_; }
  // The frame it came up in. Keys pressed in that frame were aimed at what lay under it.
  int openedFrame() const { return openedFrame_; }

 protected:
  void Awake() override;

 private:
  void Report(std::function<void()> report);

  std::vector<std::function<void()>> buttons_;
  std::function<void()> onDismiss_;
  bool dismissible_ = true;
  bool closed_ = false;
  int openedFrame_ = 0;
};

}  // namespace platform::nativepopups
