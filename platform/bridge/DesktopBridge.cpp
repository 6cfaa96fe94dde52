#include "platform/bridge/DesktopBridge.h"

#include <memory>

#include "engine/app/Bridge.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/consent/ConsentPlugin.h"

namespace platform::bridge {

void RegisterDesktopBridgeClasses(const DesktopBridgeOptions& options) {
  engine::Bridge::registerClass(android::ANDROID_PLAYER_CLASS, std::make_shared<android::AndroidPlayer>());
  engine::Bridge::registerClass(consent::ConsentPlugin::CLASS_NAME,
                                std::make_shared<consent::ConsentPlugin>(options.consentDialog));
}

}  // namespace platform::bridge
