#include "platform/nativepopups/NativePopupsLayer.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "platform/nativepopups/NativeDialog.h"

namespace platform::nativepopups {

void NativePopupsLayer::add(engine::Ref<NativeDialog> dialog) {
  // Stale entries are removed only here, so open() has to filter them again.
  std::erase_if(dialogs_, [](const auto& d) { return !d || d->closed(); });
  dialogs_.push_back(std::move(dialog));
}

std::vector<NativeDialog*> NativePopupsLayer::open() const {
  std::vector<NativeDialog*> out;
  for (const auto& d : dialogs_)
    if (d && !d->closed()) out.push_back(d.get());
  return out;
}

NativeDialog* NativePopupsLayer::topmost() const {
  const auto dialogs = open();
  return dialogs.empty() ? nullptr : dialogs.back();
}

void NativePopupsLayer::Update() {
  // The keys of this frame go to the topmost popup that was on screen when they were pressed;
  // one that came up in this frame has not been seen yet.
  NativeDialog* top = nullptr;
  for (NativeDialog* dialog : open())
    if (dialog->openedFrame() < engine::Time::frameCount()) top = dialog;
  if (!top) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    top->Dismiss();
  } else if (engine::Input::GetKeyDown(engine::KeyCode::Return)) {
    top->Press(0);
  }
}

}  // namespace platform::nativepopups
