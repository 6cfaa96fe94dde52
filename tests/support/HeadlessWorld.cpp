#include "support/HeadlessWorld.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/Bridge.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/WebRequests.h"
#include "engine/resources/Resources.h"
#include "engine/settings/Settings.h"
#include "engine/time/Clock.h"
#include "game/foundation/DataManager.h"
#include "platform/android/PackageManager.h"
#include "platform/bridge/DesktopBridge.h"
#include "platform/gaid/DesktopGaidPlugin.h"

namespace testing_support {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velquiz-test-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

HeadlessWorldTest::HeadlessWorldTest() {
  engine::Log::setStderrEnabled(false);
  engine::DeviceInfo::resetOverrides();
  engine::DeviceInfo::setPersistentDataPath(dataFolder.path());
  engine::DeviceInfo::setDeviceUniqueIdentifier("test-device-0001");
  engine::Random::initState(12345);
  // The shipped assets and settings, read now: a test may point the assets elsewhere later.
  engine::Resources::resetRoot();
  engine::Settings::reset();
  engine::Settings::reload();
  // No test reaches the maker's hosts: they point at a closed loopback port, and without a
  // tunnel interface the VPN gate is open from the start (the gate's own tests undo this).
  engine::Settings::set("statsServerUrl", "https://127.0.0.1:1/games/");
  engine::Settings::set("vpnServerHost", "https://127.0.0.1:1");
  engine::Settings::set("segmentServiceHost", "https://127.0.0.1:1");
  engine::Settings::set("vpnGateOpenWithoutTunnel", true);
  // The plugins the game reaches through the bridge, as a headless desktop run has them.
  platform::bridge::RegisterDesktopBridgeClasses();
  engine::Bridge::registerClass(platform::android::PACKAGE_MANAGER_CLASS,
                                std::make_shared<platform::android::PackageManager>());
  engine::Bridge::registerClass(platform::gaid::GAID_PLUGIN_CLASS,
                                std::make_shared<platform::gaid::DesktopGaidPlugin>());
  world_ = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
}

HeadlessWorldTest::~HeadlessWorldTest() {
  world_.reset();
  // Every save on disk before the data folder goes away.
  Velquiz::DataManager::Dispose();
  engine::WebRequests::reset();
  engine::Resources::resetRoot();
  engine::Settings::reset();
  engine::DeviceInfo::resetOverrides();
  engine::Log::setStderrEnabled(true);
}

void HeadlessWorldTest::restartWorld() {
  world_.reset();
  // As at the process's exit, every save of the run is on disk before anything reads it.
  Velquiz::DataManager::Flush();
  world_ = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
}

}  // namespace testing_support
