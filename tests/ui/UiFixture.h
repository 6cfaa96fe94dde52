#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRuntime.h"
#include "support/HeadlessWorld.h"

namespace ui_testing {

// A headless world with the UI runtime on the null renderer (540 x 960 unless resized).
class UiTest : public testing_support::HeadlessWorldTest {
 protected:
  UiTest() : renderer(engine::ScreenSize{540, 960}), ui(std::make_unique<engine::UiRuntime>(world(), renderer)) {}
  ~UiTest() override {
    ui.reset();
    engine::Screen::reset();
  }

  // Loads a scene given as JSON text: {"objects": [...]}.
  void loadScene(const std::string& json) {
    ASSERT_TRUE(world().LoadSceneFromJson(nlohmann::json::parse(json), "test"));
  }
  engine::GameObject& object(const std::string& path) {
    engine::GameObject* go = world().findByPath(path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
  }
  template <typename T>
  T& component(const std::string& path) {
    auto found = object(path).GetComponent<T>();
    EXPECT_TRUE(found) << path;
    return *found;
  }
  // A tap at a screen point, delivered in the next frame.
  void tap(float x, float y) {
    ui->input().tap({x, y});
    frames(1);
  }
  // A tap on the middle of an object.
  void tapOn(const std::string& path) {
    auto point = ui->screenPointOf(object(path));
    ASSERT_TRUE(point) << path;
    tap(point->x, point->y);
  }

  engine::NullRenderer renderer;
  std::unique_ptr<engine::UiRuntime> ui;
};

// A canvas object entry with pixel-sized units and touch input.
inline std::string canvas(const std::string& name, int sortingOrder, const std::string& children,
                          bool raycaster = true) {
  return R"({"name":")" + name + R"(","components":[{"type":"Canvas","fields":{"sortingOrder":)" +
         std::to_string(sortingOrder) + "}}" + (raycaster ? R"(,{"type":"GraphicRaycaster"})" : "") +
         R"(],"children":[)" + children + "]}";
}

// A rectangle object with an image, `x, y, w, h` in canvas units from the canvas centre.
inline std::string box(const std::string& name, float x, float y, float w, float h, const std::string& extra = "",
                       const std::string& children = "") {
  return R"({"name":")" + name + R"(","components":[{"type":"RectTransform","fields":{"anchoredPosition":[)" +
         std::to_string(x) + "," + std::to_string(y) + R"(],"sizeDelta":[)" + std::to_string(w) + "," +
         std::to_string(h) + R"(]}},{"type":"Image"})" + (extra.empty() ? "" : "," + extra) + R"(],"children":[)" +
         children + "]}";
}

}  // namespace ui_testing
