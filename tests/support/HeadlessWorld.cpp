#include "support/HeadlessWorld.h"

#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/WebRequests.h"
#include "engine/resources/Resources.h"
#include "engine/settings/Settings.h"
#include "engine/time/Clock.h"
#include "platform/bridge/DesktopBridge.h"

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
  // The plugins the game reaches through the bridge, as a headless desktop run has them.
  platform::bridge::RegisterDesktopBridgeClasses();
  world_ = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
}

HeadlessWorldTest::~HeadlessWorldTest() {
  world_.reset();
  engine::WebRequests::reset();
  engine::Resources::resetRoot();
  engine::Settings::reset();
  engine::DeviceInfo::resetOverrides();
  engine::Log::setStderrEnabled(true);
}

void HeadlessWorldTest::restartWorld() {
  world_.reset();
  world_ = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
}

}  // namespace testing_support
