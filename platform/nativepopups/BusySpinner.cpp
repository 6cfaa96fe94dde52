/*
 * Adds a small turn to the object's RectTransform every frame: at -270 degrees a second, a 0.02 s
 * frame turns it by -5.4 degrees.
 */
#include "platform/nativepopups/BusySpinner.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace platform::nativepopups {

void BusySpinner::Update() {
  if (auto* rect = engine::RectTransformOf(gameObject()))
    rect->Rotate({0.0f, 0.0f, DEGREES_PER_SECOND * engine::Time::unscaledDeltaTime()});
}

}  // namespace platform::nativepopups
