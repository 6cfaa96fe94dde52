/*
 * Keeps what the window last reported apart from what the world was last told, so a signal goes
 * out only when the told state changes.
 */
#include "engine/window/AppSignals.h"

#include "engine/scene/World.h"

namespace engine {

void AppSignals::focusChanged(bool hasFocus) {
  // Stored before either return, because restored() reads it to decide whether a held-back focus
  // gain is due.
  windowFocus_ = hasFocus;
  if (hasFocus == focused_) return;
  if (hasFocus && paused_) return;  // delivered after the resume
  focused_ = hasFocus;
  world_.sendApplicationFocus(hasFocus);
}

void AppSignals::minimized() {
  if (paused_) return;
  if (focused_) {
    focused_ = false;
    world_.sendApplicationFocus(false);
  }
  paused_ = true;
  world_.sendApplicationPause(true);
}

void AppSignals::restored() {
  if (!paused_) return;
  paused_ = false;
  world_.sendApplicationPause(false);
  if (windowFocus_ && !focused_) {
    focused_ = true;
    world_.sendApplicationFocus(true);
  }
}

}  // namespace engine
