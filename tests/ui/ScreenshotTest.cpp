/*
 * Draws scenes with the software renderer and checks the resulting pixels. One group of tests
 * saves a small frame as a PNG and reads it back, or tries a path that cannot be written. The
 * other captures the widget showcase, closed and with its dropdown open, and compares it with
 * stored pictures, so a wanted change in looks needs new ones.
 */
#include <gtest/gtest.h>

#include "support/GoldenImage.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiRuntime.h"
#include "support/HeadlessWorld.h"
#include "ui/UiFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenFolder = fs::path(VELQUIZ_SOURCE_ASSETS) / ".." / "tests" / "ui" / "golden";

// A headless world drawn by the software renderer.
class SoftwareTest : public testing_support::HeadlessWorldTest {
 protected:
  // ui is built on renderer, so renderer must stay declared before it; that order also destroys ui
  // first.
  explicit SoftwareTest(engine::ScreenSize size = {540, 960}) : renderer(size), ui(world(), renderer) {}
  ~SoftwareTest() override { engine::Screen::reset(); }
  void loadScene(const std::string& json) {
    // A failed assertion here leaves loadScene alone; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(world().LoadSceneFromJson(nlohmann::json::parse(json), "test"));
  }
  engine::SoftwareRenderer renderer;
  engine::UiRuntime ui;
};

class ScreenshotTest : public SoftwareTest {
 protected:
  ScreenshotTest() : SoftwareTest({200, 100}) {}
};

TEST_F(ScreenshotTest, APngOfTheFrameHasTheScreenSizeAndTheColoursDrawn) {
  loadScene(R"({"objects":[{"name":"C","components":[{"type":"Canvas"}],"children":[
    {"name":"Back","components":[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
      {"type":"Image","fields":{"color":"#ff0000"}}]},
    {"name":"Mark","components":[{"type":"RectTransform","fields":{"anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],"sizeDelta":[40,20]}},
      {"type":"Image","fields":{"color":[0,1,0,0.5]}}]}]}]})");
  frames(1);
  const fs::path file = dataFolder.path() / "shots" / "frame.png";
  // The test does not create the shots folder, so saving has to.
  ASSERT_TRUE(ui.saveScreenshot(file));
  ASSERT_TRUE(fs::exists(file));
  auto image = engine::PixelImage::loadPng(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 200);
  EXPECT_EQ(image->height, 100);
  const std::uint8_t* corner = image->pixel(5, 5);
  EXPECT_EQ((std::array<int, 4>{corner[0], corner[1], corner[2], corner[3]}), (std::array<int, 4>{255, 0, 0, 255}));
  // Half-transparent green over red, in the bottom-right corner.
  const std::uint8_t* mark = image->pixel(190, 95);
  // Half of 255 is 127.5, so one step of rounding either way is accepted.
  EXPECT_NEAR(mark[0], 128, 1);
  EXPECT_NEAR(mark[1], 128, 1);
  EXPECT_EQ(mark[2], 0);
  // Mark is 40 wide and covers x 160 to 200, so 150 is left of it and has no green.
  EXPECT_EQ(image->pixel(150, 95)[1], 0);
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsReported) {
  loadScene(R"({"objects":[]})");
  const fs::path blocked = dataFolder.path() / "file";
  { std::ofstream(blocked) << "x"; }
  // blocked is a plain file, so it cannot serve as the folder of the picture.
  EXPECT_FALSE(ui.saveScreenshot(blocked / "frame.png"));
  EXPECT_GT(log.countContaining("not written"), 0u);
}

class GoldenTest : public SoftwareTest {
 protected:
  void compareWithGolden(const std::string& name) {
    auto actual = ui.capture();
    ASSERT_TRUE(actual);
    testing_support::ExpectMatchesGolden(*actual, kGoldenFolder / (name + ".png"), name);
  }
};

TEST_F(GoldenTest, TheWidgetShowcaseLooksAsItDid) {
  loadScene(R"({"objects":[{"prefab":"prefabs/ui/Showcase","name":"Showcase"}]})");
  frames(1);
  compareWithGolden("showcase");
}

TEST_F(GoldenTest, TheShowcaseWithItsDropdownOpenLooksAsItDid) {
  loadScene(R"({"objects":[{"prefab":"prefabs/ui/Showcase","name":"Showcase"}]})");
  frames(1);
  // The tap is queued here and delivered by the next frame.
  ui.input().tap(*ui.screenPointOf(*world().findByPath("Showcase/Panel/LanguageDropdown")));
  frames(1);
  // Stops here if the list did not open, before a closed dropdown is compared with the picture of
  // an open one.
  ASSERT_NE(world().findByPath("Showcase/Panel/LanguageDropdown/Dropdown List"), nullptr);
  compareWithGolden("showcase_dropdown");
}

}  // namespace
