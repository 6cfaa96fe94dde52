#include "platform/bridge/DesktopBridge.h"

#include <memory>

#include "engine/app/Bridge.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/android/PackageManager.h"
#include "platform/consent/ConsentPlugin.h"
#include "platform/gaid/DesktopGaidPlugin.h"

namespace platform::bridge {

void RegisterDesktopBridgeClasses(const DesktopBridgeOptions& options) {
  engine::Bridge::registerClass(android::ANDROID_PLAYER_CLASS, std::make_shared<android::AndroidPlayer>());
  // The dialog permission is fixed at construction; changing it takes another registration.
  engine::Bridge::registerClass(consent::ConsentPlugin::CLASS_NAME,
                                std::make_shared<consent::ConsentPlugin>(options.consentDialog));
}

void RegisterDesktopServerClasses() {
  engine::Bridge::registerClass(android::ANDROID_PLAYER_CLASS, std::make_shared<android::AndroidPlayer>());
  engine::Bridge::registerClass(android::PACKAGE_MANAGER_CLASS, std::make_shared<android::PackageManager>());
  engine::Bridge::registerClass(gaid::GAID_PLUGIN_CLASS, std::make_shared<gaid::DesktopGaidPlugin>());
}

}  // namespace platform::bridge
