#include "platform/nativepopups/NativeDialog.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace platform::nativepopups {

void NativeDialog::Awake() { openedFrame_ = engine::Time::frameCount(); }

std::size_t NativeDialog::addButton(std::function<void()> onPress) {
  buttons_.push_back(std::move(onPress));
  return buttons_.size() - 1;
}

void NativeDialog::Press(std::size_t button) {
  if (button >= buttons_.size()) return;
  Report(buttons_[button]);
}

void NativeDialog::Dismiss() {
  if (!dismissible_) return;
  Report(onDismiss_);
}

void NativeDialog::Close() {
  if (closed_) return;
  closed_ = true;
  gameObject().SetActive(false);
  gameObject().world().Destroy(gameObject());
}

void NativeDialog::Report(std::function<void()> report) {
  if (closed_) return;
  Close();
  // A copy: the report may open the next popup, and this one is already on its way out.
  if (report) report();
}

}  // namespace platform::nativepopups
