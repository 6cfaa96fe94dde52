/*
 * Passes each frame's unscaled time to the SDK's Step, and does nothing once the weak handle has
 * expired.
 */
#include "platform/ads/SimulatedAdSdkDriver.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "platform/ads/SimulatedAdSdk.h"

namespace platform::ads {

void SimulatedAdSdkDriver::Update() {
  if (auto sdk = sdk_.lock()) (*sdk)->Step(gameObject().world().time().unscaledTime);
}

}  // namespace platform::ads
