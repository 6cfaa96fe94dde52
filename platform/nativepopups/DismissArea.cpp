/*
 * Passes a click on to the dialog's Dismiss(), or ignores it once the dialog is gone.
 */
#include "platform/nativepopups/DismissArea.h"

#include "platform/nativepopups/NativeDialog.h"

namespace platform::nativepopups {

void DismissArea::OnPointerClick(const engine::PointerEventData&) {
  if (auto* dialog = dialog_.get()) dialog->Dismiss();
}

}  // namespace platform::nativepopups
