#include <gtest/gtest.h>

#include "game/core/OneMoreChanceController.h"
#include "game/localization/LanguageController.h"
#include "screens/ScreensFixture.h"

namespace {

// Draws the main screens in software, in English and Russian. With VELQUIZ_SCREENSHOTS set to
// a folder, the frames are written there as PNG files for a person to look at.
class ScreenshotsTest : public screens_testing::ScreensTest,
                        public ::testing::WithParamInterface<engine::SystemLanguage> {
 protected:
  void capture(const std::string& name) {
    const auto image = ui->capture();
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    // Not a blank frame: the stage's blue and some bright text or gold.
    int bright = 0;
    for (std::size_t i = 0; i + 3 < image->rgba.size(); i += 4)
      if (image->rgba[i] > 200 && image->rgba[i + 1] > 150) ++bright;
    EXPECT_GT(bright, 500) << name;
    shot(name + "_" + std::string(engine::ToString(GetParam())));
  }
};

TEST_P(ScreenshotsTest, MenuQuestionLadderAndEndOfGame) {
  NimbLocalization::LanguageController::setLanguageSelected(GetParam());
  advance(0.5);
  capture("menu");
  click("MenuCanvas/MenuScreen/StatisticsButton");
  capture("statistics");
  key("Escape");
  startGame();
  advance(0.5);
  capture("question");
  clickAnswer(correctIndex());
  advance(0.5);
  capture("chosen");
  advance(1.5);
  capture("ladder");
  advance(3.5);
  key("T");
  capture("leave");
  key("Escape");
  Velquiz::OneMoreChanceController::instance()->setIsDebugMode(true);  // as if a video were loaded
  clickAnswer(wrongIndex());
  advance(2);
  capture("revealed");
  for (int frame = 0; frame < 300 && !active("PopupCanvas/OneMoreChancePanel"); ++frame) frames(1);
  advance(1.5);
  capture("continue");
  key("Escape");
  advance(1);
  capture("endgame");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotsTest,
                         ::testing::Values(engine::SystemLanguage::English, engine::SystemLanguage::Russian),
                         [](const ::testing::TestParamInfo<engine::SystemLanguage>& language) {
                           return std::string(engine::ToString(language.param));
                         });

}  // namespace
