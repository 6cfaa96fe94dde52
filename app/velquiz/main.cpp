#include <cstdio>
#include <memory>

#include "app/velquiz/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"

namespace {

// Applies the command line's overrides; false (with a message) when one is invalid.
bool applyOverrides(const velquiz_app::CommandLine& options) {
  if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
  if (options.settingsFile) {
    engine::Settings::setPath(*options.settingsFile);
    if (!engine::Settings::reload()) {
      std::fprintf(stderr, "velquiz: cannot read settings file %s\n", options.settingsFile->c_str());
      return false;
    }
  }
  if (options.dataDir) engine::DeviceInfo::setPersistentDataPath(*options.dataDir);
  if (options.deviceId) engine::DeviceInfo::setDeviceUniqueIdentifier(*options.deviceId);
  if (options.language) {
    auto language = engine::ParseSystemLanguage(*options.language);
    if (!language) {
      std::fprintf(stderr, "velquiz: unknown language '%s' (use a name such as English, German, Russian)\n",
                   options.language->c_str());
      return false;
    }
    engine::DeviceInfo::setSystemLanguage(*language);
  }
  if (options.seed) engine::Random::initState(*options.seed);
  return true;
}

int runHeadless(const velquiz_app::CommandLine& options) {
  engine::World world(std::make_unique<engine::SimulatedClock>());
  if (!world.LoadScene(options.scene)) return 1;
  if (options.runFor) {
    world.advance(*options.runFor);
  } else {
    // Without a limit a headless run goes on until something asks to quit.
    while (!world.quitRequested()) world.advance(1.0);
  }
  if (!world.quitRequested()) world.quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  velquiz_app::CommandLine options;
  if (auto exitCode = velquiz_app::ParseCommandLine(argc, argv, options)) return *exitCode;
  if (!applyOverrides(options)) return 2;
  if (!options.headless) {
    std::fprintf(stderr, "velquiz: the window is not available yet; run with --headless\n");
    return 2;
  }
  return runHeadless(options);
}
