// Cost of one frame of the shipped scene, headless: the idle menu and a question on screen
// waiting for its answer; and the window's drawing of the turning menu at 1080x2400 (the
// frame's damaged rectangles drawn again into its pixels, as SdlWindow does).
//
// Run normally for time per frame (BENCH_LOG=1 to see the log). For instruction counts per frame,
// run (one command)
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrames*'
//     build/release/bench/bench_frame_cost --callgrind idle|gameplay|still|redraw
// and divide the collected instructions by kCallgrindFrames (kRedrawFrames for redraw).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/FrameRedraw.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiScript.h"
#include "platform/bridge/DesktopBridge.h"

namespace {

constexpr int kCallgrindFrames = 1000;
constexpr int kRedrawFrames = 100;

// The shipped scene on the simulated clock with a throwaway data folder.
class ShippedScene {
 public:
  explicit ShippedScene(engine::ScreenSize size = {540, 960}) : renderer_(size) {
    // BENCH_LOG=1 shows the game's log: what the measured frames do.
    engine::Log::setStderrEnabled(std::getenv("BENCH_LOG") != nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "velquiz-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) folder_ = made;
    engine::DeviceInfo::setPersistentDataPath(folder_);
    engine::DeviceInfo::setDeviceUniqueIdentifier("bench-device-0001");
    engine::Random::initState(1);
    engine::Settings::reload();
    // As the headless game starts: the desktop stand-ins of the platform classes, no VPN gate.
    engine::Settings::set("vpnGateOpenWithoutTunnel", true);
    platform::bridge::RegisterDesktopServerClasses();
    world_ = std::make_unique<engine::World>();
    ui_ = std::make_unique<engine::UiRuntime>(*world_, renderer_);
    if (!world_->LoadScene("scenes/Game")) std::fprintf(stderr, "bench: the shipped scene did not load\n");
    world_->advance(2.0);  // the menu has faded in and settled
  }
  ~ShippedScene() {
    ui_.reset();
    world_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  engine::World& world() { return *world_; }
  const engine::DrawList& frame() const { return renderer_.lastFrame(); }
  // The menu without its turning glows: nothing on the screen changes from frame to frame.
  void stopTheGlows() {
    for (const char* glow : {"MenuCanvas/GlowA", "MenuCanvas/GlowB"})
      if (engine::GameObject* go = world_->findByPath(glow)) go->SetActive(false);
  }
  // From the menu to the first question on screen.
  void startGame() {
    engine::UiScriptRunner runner(*ui_);
    const auto script = engine::ParseUiScript("click MenuCanvas/MenuScreen/NewGameButton\nwait 1.5\n");
    if (script.error || runner.run(script.steps)) std::fprintf(stderr, "bench: the game did not start\n");
  }

 private:
  std::filesystem::path folder_;
  engine::SoftwareRenderer renderer_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::UiRuntime> ui_;
};

void BM_IdleMenuFrame(benchmark::State& state) {
  ShippedScene scene;
  for (auto _ : state) scene.world().advanceFrames(1);
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrame(benchmark::State& state) {
  ShippedScene scene;
  scene.startGame();
  for (auto _ : state) scene.world().advanceFrames(1);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

void BM_StillMenuFrame(benchmark::State& state) {
  ShippedScene scene;
  scene.stopTheGlows();
  for (auto _ : state) scene.world().advanceFrames(1);
}
BENCHMARK(BM_StillMenuFrame)->Unit(benchmark::kMicrosecond);

// The turning menu in the window's shape, each frame brought into the pixels through its damage.
struct WindowMenu {
  ShippedScene scene{{1080, 2400}};
  engine::SoftwareRasterizer rasterizer;
  engine::FrameRedraw redraw{rasterizer};
  std::int64_t pixels = 0;
  WindowMenu() {
    redraw.setChecked(false);  // the check draws the whole frame again
    step();
  }
  void step() {
    scene.world().advanceFrames(1);
    for (const auto& rect : redraw.update(scene.frame())) pixels += rect.area();
  }
};

void BM_TurningMenuRedraw1080x2400(benchmark::State& state) {
  WindowMenu menu;
  menu.pixels = 0;
  for (auto _ : state) menu.step();
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(menu.pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TurningMenuRedraw1080x2400)->Unit(benchmark::kMillisecond);

// The frames callgrind counts; named so that --toggle-collect can find it.
extern "C" __attribute__((noinline)) void measuredFrames(engine::World* world, int count) {
  world->advanceFrames(count);
}
extern "C" __attribute__((noinline)) void measuredRedraws(WindowMenu* menu, int count) {
  for (int i = 0; i < count; ++i) menu->step();
}

int runForCallgrind(std::string_view mode) {
  if (mode == "redraw") {
    WindowMenu menu;
    for (int i = 0; i < 10; ++i) menu.step();
    menu.pixels = 0;
    measuredRedraws(&menu, kRedrawFrames);
    std::printf("redraw: %d frames measured, %lld pixels drawn a frame\n", kRedrawFrames,
                static_cast<long long>(menu.pixels / kRedrawFrames));
    return 0;
  }
  ShippedScene scene;
  if (mode == "gameplay") scene.startGame();
  if (mode == "still") scene.stopTheGlows();
  scene.world().advanceFrames(10);  // caches warm, lazy work done
  measuredFrames(&scene.world(), kCallgrindFrames);
  std::printf("%s: %d frames measured\n", std::string(mode).c_str(), kCallgrindFrames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--callgrind") return runForCallgrind(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
