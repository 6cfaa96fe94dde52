#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/velquiz/AdsSetup.h"
#include "app/velquiz/Autoplay.h"
#include "app/velquiz/CommandLine.h"
#include "app/velquiz/EngagementSetup.h"
#include "app/velquiz/LogSetup.h"
#include "app/velquiz/QuitSignals.h"
#include "app/velquiz/ServersSetup.h"
#include "app/velquiz/ServicesSetup.h"
#include "app/velquiz/SessionSetup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/session/WindowSession.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "engine/window/SdlEvents.h"
#include "engine/window/SdlWindow.h"
#include "engine/window/WindowLoop.h"
#include "game/foundation/DataManager.h"

namespace {

// Exit codes.
constexpr int kOk = 0;
constexpr int kScriptFailed = 1;
constexpr int kCannotStart = 2;
constexpr int kScreenshotFailed = 3;
constexpr int kAutoplayStuck = 4;
// 5: a replay asked for other inputs than its session holds (SessionSetup).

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
  return velquiz_app::SetUpServerStandIns(options);
}

// A scene file given by its path, or else a scene asset.
bool loadScene(engine::World& world, const std::string& scene) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(scene, ec)) {
    std::ifstream in(scene, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
      std::fprintf(stderr, "velquiz: scene file %s is not valid JSON\n", scene.c_str());
      return false;
    }
    return world.LoadSceneFromJson(json, scene);
  }
  return world.LoadScene(scene);
}

// What runs once the scene is loaded, the same for the window and headless: the script if
// one is given, then the bot's games if asked for, then the timed run or the open end.
// `frame` steps one frame as the mode does it; `realTime` tells whether time is the wall
// clock's.
template <typename StepFrame>
int runScene(const velquiz_app::CommandLine& options, velquiz_app::SessionSetup& session, engine::World& world,
             engine::UiRuntime& ui, StepFrame frame, bool realTime) {
  int code = kOk;
  // A quit signal stops the script or the bot where it is; that is no failure of theirs.
  velquiz_app::QuitWorldOnSignal(world);
  if (options.script) {
    engine::UiScriptRunner runner(ui);
    if (auto failure = runner.runFile(*options.script); failure && !velquiz_app::QuitSignal()) {
      std::fprintf(stderr, "velquiz: %s:%d: %s\n", options.script->c_str(), failure->line, failure->message.c_str());
      code = kScriptFailed;
    }
  }
  if (code == kOk && options.autoplay) {
    velquiz_app::Autoplay bot(ui, {*options.autoplay, options.botAccuracy, options.botHints, options.seed}, stdout);
    if (auto failure = bot.run(); failure && !velquiz_app::QuitSignal()) {
      std::fprintf(stderr, "velquiz: autoplay: %s\n", failure->c_str());
      code = kAutoplayStuck;
    }
  }
  if (code == kOk && options.runFor) {
    if (realTime) {
      const double end = world.time().unscaledTime + *options.runFor;
      while (!world.quitRequested() && world.time().unscaledTime < end) frame();
    } else {
      world.advance(*options.runFor);
    }
  } else if (code == kOk && !options.script && !options.autoplay) {
    // Without a limit the game goes on until something asks to quit.
    while (!world.quitRequested()) frame();
  }
  if (options.screenshot && !ui.saveScreenshot(*options.screenshot)) {
    std::fprintf(stderr, "velquiz: cannot write screenshot %s\n", options.screenshot->c_str());
    if (code == kOk) code = kScreenshotFailed;
  }
  if (const int sig = velquiz_app::QuitSignal()) engine::Log::log("velquiz: quitting on signal " + std::to_string(sig));
  // The quit step runs whatever ended the run (a script, the time limit, the window closed, a
  // signal).
  world.quit();
  return session.finish(world.time().frameCount, code);
}

int runHeadless(const velquiz_app::CommandLine& options, velquiz_app::SessionSetup& session) {
  engine::World world(std::make_unique<engine::SimulatedClock>());
  velquiz_app::EngagementSetup engagement(options, world, false);
  engine::SoftwareRenderer renderer({options.size.width, options.size.height});
  engine::UiRuntime ui(world, renderer);
  auto ads = velquiz_app::SetUpAds(options, true, &world.clock());
  if (!ads || !loadScene(world, options.scene)) return kCannotStart;
  return runScene(
      options, session, world, ui, [&] { world.advance(1.0); }, false);
}

int runWindow(const velquiz_app::CommandLine& options, velquiz_app::SessionSetup& session) {
  std::string error;
  auto window =
      engine::SdlWindow::open(engine::DeviceInfo::productName(), {options.size.width, options.size.height}, error);
  if (!window) {
    std::fprintf(stderr, "velquiz: cannot open a window (%s); run with --headless\n", error.c_str());
    return kCannotStart;
  }
  if (auto dpi = window->displayDpi()) engine::Screen::setDpi(*dpi);
  if (auto icon = engine::PixelImage::loadPng(engine::Resources::root() / "icons" / "velquiz.png"))
    window->setIcon(*icon);
  // Sound in the window (silent, with a log line, when no device opens); headless stays silent.
  engine::Audio::setBackend(engine::openAudioOutput());
  struct SilenceAtExit {
    ~SilenceAtExit() { engine::Audio::setBackend(nullptr); }
  } silenceAtExit;
  // Scripts and the bot run on the simulated clock so that they behave the same with or without
  // a window; the player's frames on the real time they take, as the window loop steps it.
  std::unique_ptr<engine::Clock> clock;
  engine::StepClock* steps = nullptr;
  if (options.script || options.autoplay) {
    clock = std::make_unique<engine::SimulatedClock>();
  } else {
    auto stepClock = std::make_unique<engine::StepClock>();
    steps = stepClock.get();
    clock = std::move(stepClock);
  }
  engine::World world(std::move(clock));
  velquiz_app::EngagementSetup engagement(options, world, true);
  engine::UiRuntime ui(world, *window);
  engine::SdlEventPump pump(world, ui.input(), [&window] { return window->size(); });
  ui.setEventPump([&pump] { pump.pump(); });
  const bool simulated = options.script || options.autoplay;
  auto ads = velquiz_app::SetUpAds(options, simulated, simulated ? &world.clock() : nullptr);
  if (!ads || !loadScene(world, options.scene)) return kCannotStart;
  if (simulated)
    return runScene(
        options, session, world, ui, [&] { world.tick(); }, false);
  engine::WindowLoop loop(world, *steps, *window, pump);
  engine::WindowRecorder recorder(*window, pump, loop);
  return runScene(
      options, session, world, ui, [&] { loop.frame(); }, true);
}

// A window run's session played back without a window, on its recorded clock steps and events.
int runWindowReplay(const velquiz_app::CommandLine& options, velquiz_app::SessionSetup& session) {
  auto stepClock = std::make_unique<engine::StepClock>();
  auto& steps = *stepClock;
  engine::World world(std::move(stepClock));
  velquiz_app::EngagementSetup engagement(options, world, true);
  engine::SoftwareRenderer renderer({options.size.width, options.size.height});
  engine::UiRuntime ui(world, renderer);
  engine::WindowReplay replay(world, steps, renderer, ui.input());
  replay.opened();
  ui.setEventPump([&replay] { replay.pump(); });
  auto ads = velquiz_app::SetUpAds(options, false, nullptr);
  if (!ads || !loadScene(world, options.scene)) return kCannotStart;
  return runScene(
      options, session, world, ui, [&] { replay.frame(); }, true);
}

}  // namespace

int main(int argc, char** argv) {
  velquiz_app::CommandLine options;
  if (auto exitCode = velquiz_app::ParseCommandLine(argc, argv, options)) return *exitCode;
  velquiz_app::SetUpLog(options);
  // A replay takes its run's options from the session file.
  auto session = velquiz_app::SessionSetup::prepare(options);
  if (!session) return kCannotStart;
  if (!applyOverrides(options)) return kCannotStart;
  // The window's own event loop hears SIGINT and SIGTERM (SDL turns them into a quit event).
  if (options.headless || options.script || options.autoplay || options.replay) {
    velquiz_app::LockNetworkToFrames();
    velquiz_app::InstallQuitSignals();
  }
  if (!session->start(options)) return kCannotStart;
  velquiz_app::SetUpServices(options);
  engine::Screen::setSize(options.size.width, options.size.height);
  const int code = session->replaysWindow() ? runWindowReplay(options, *session)
                   : options.headless       ? runHeadless(options, *session)
                                            : runWindow(options, *session);
  // The saves still queued reach the disk before the exit, not in a static destructor.
  Velquiz::DataManager::Flush();
  return code;
}
