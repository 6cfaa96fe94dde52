// Frame costs of the engine UI: one software-rendered frame of the widget showcase, and idle
// frames of a scene with 500 widgets where nothing changes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRuntime.h"

namespace {

// The scene holds one object that only names a prefab, so the widgets being measured are whatever
// the prefab contains, and editing it shifts the benchmark's result.
nlohmann::json showcaseScene() {
  return nlohmann::json::parse(R"({"objects":[{"prefab":"prefabs/ui/Showcase","name":"Showcase"}]})");
}

// 500 widgets: 100 rows of a background, a label, a button with its label and a fill bar.
nlohmann::json manyWidgets() {
  // Each row adds five objects: the row itself, Label, Button, the button's Text and Bar, so 100
  // rows give the 500 widgets. The canvas that holds them comes on top of that.
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) {
    // Rows are 8 high and 9 apart, so they never overlap: row 0 sits at 450 and row 99 at 450 -
    // 891 = -441.
    const float y = 450.0f - static_cast<float>(i) * 9.0f;
    // nlohmann::json turns a braced list into an object when every element is a pair that starts
    // with a string, and into an array otherwise. The additional braces around the component and
    // child lists keep them arrays of objects, so keep the nesting when adding entries.
    rows.push_back(
        {{"name", "Row" + std::to_string(i)},
         {"components",
          {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {0, y}}, {"sizeDelta", {520, 8}}}}},
           {{"type", "Image"}, {"fields", {{"sprite", "RoundedSmall"}, {"color", {0.2, 0.3, 0.6, 1}}}}}}},
         {"children",
          {{{"name", "Label"},
            {"components",
             {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {-150, 0}}, {"sizeDelta", {200, 8}}}}},
              {{"type", "Text"}, {"fields", {{"text", "Row " + std::to_string(i)}, {"fontSize", 7}}}}}}},
           {{"name", "Button"},
            {"components",
             {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {100, 0}}, {"sizeDelta", {80, 8}}}}},
              {{"type", "Image"}, {"fields", {{"sprite", "Rounded"}}}},
              {{"type", "Button"}}}},
            {"children",
             {{{"name", "Text"},
               {"components", {{{"type", "Text"}, {"fields", {{"text", "Go"}, {"fontSize", 7}}}}}}}}}},
           {{"name", "Bar"},
            {"components",
             {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {210, 0}}, {"sizeDelta", {80, 6}}}}},
              {{"type", "Image"},
               {"fields", {{"type", "Filled"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0.5}}}}}}}}}});
  }
  return {{"objects",
           {{{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}}},
             {"children", rows}}}}};
}

// What the window does with a frame: draw it only when it differs from the last one.
class WindowLikeRenderer final : public engine::Renderer {
 public:
  engine::ScreenSize size() const override { return {540, 960}; }
  void present(const engine::DrawList& frame) override {
    // The flag matters for the first frame: an empty one would equal the default-constructed last_
    // and be skipped without ever being drawn. After that, an unchanged frame costs one comparison
    // and no rasterizing.
    if (drawn_ && frame == last_) return;
    rasterizer_.draw(frame, pixels_);
    last_ = frame;
    drawn_ = true;
  }

 private:
  engine::SoftwareRasterizer rasterizer_;
  engine::PixelImage pixels_;
  engine::DrawList last_;
  bool drawn_ = false;
};

void BM_ShowcaseSoftwareFrame(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  engine::World world;
  engine::SoftwareRenderer renderer;
  engine::UiRuntime ui(world, renderer);
  world.LoadSceneFromJson(showcaseScene(), "showcase");
  // Runs before the timed loop, so the first frame after loading is not part of the result. The
  // loop then captures the same state again and again, since it never advances the world.
  world.advanceFrames(1);
  for (auto _ : state) {
    auto pixels = ui.capture();
    // Keeps the compiler from discarding a capture whose result is otherwise unused.
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(BM_ShowcaseSoftwareFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrame500WidgetsHeadless(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  engine::World world;
  engine::SoftwareRenderer renderer;
  engine::UiRuntime ui(world, renderer);
  world.LoadSceneFromJson(manyWidgets(), "many");
  // Two frames pass untimed after loading, and nothing in the loop touches the scene, so the timed
  // frames are idle ones.
  world.advanceFrames(2);
  for (auto _ : state) world.advanceFrames(1);
}
BENCHMARK(BM_IdleFrame500WidgetsHeadless)->Unit(benchmark::kMicrosecond);

// Scene, untimed frames and loop match the headless benchmark; only the renderer differs, so the
// two results can be compared directly.
void BM_IdleFrame500WidgetsWindowPath(benchmark::State& state) {
  engine::Log::setStderrEnabled(false);
  engine::World world;
  WindowLikeRenderer renderer;
  engine::UiRuntime ui(world, renderer);
  world.LoadSceneFromJson(manyWidgets(), "many");
  world.advanceFrames(2);
  for (auto _ : state) world.advanceFrames(1);
}
BENCHMARK(BM_IdleFrame500WidgetsWindowPath)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
